#pragma once
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// The sun: a directional light shining along its object's forward axis. It also carries the scene's
// ambient light, a blend from `groundColor` (surfaces facing down) to `skyColor` (facing up),
// so a scene needs only this one light to look right.
class Light final : public Component {
public:
    // Joins the scene's render list when it wakes, leaves it when destroyed.
    void Awake() override;
    void OnDestroy() override;

    Color color{1.0f, 0.97f, 0.9f, 1};
    float intensity = 1.0f;
    Color skyColor{0.62f, 0.72f, 0.9f, 1};
    Color groundColor{0.42f, 0.36f, 0.33f, 1};
    float ambientIntensity = 1.0f;
    bool shadows = true;
    // 0: shadows invisible, 1: shadowed surfaces get ambient light only.
    float shadowStrength = 0.6f;
};

} // namespace engine
