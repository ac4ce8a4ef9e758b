#pragma once
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// The view the front end draws: a perspective camera looking along its object's forward axis, with the
// sky behind everything shaded from `skyBottomColor` at the horizon line of the screen to
// `skyTopColor` at its top. Far geometry fades into the sky between `fogStart` and `fogEnd`
// (fogEnd <= fogStart switches the fade off).
class Camera final : public Component {
public:
    // Joins the scene's render list when it wakes, leaves it when destroyed.
    void Awake() override;
    void OnDestroy() override;

    // Vertical, degrees; content keeps it within MinFieldOfView to MaxFieldOfView.
    float fieldOfView = 60.0f;
    static constexpr float MinFieldOfView = 1.0f;
    static constexpr float MaxFieldOfView = 179.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 200.0f;
    Color skyTopColor{0.36f, 0.62f, 0.94f, 1};
    Color skyBottomColor{0.86f, 0.93f, 0.98f, 1};
    float fogStart = 40.0f;
    float fogEnd = 120.0f;
    // When several cameras are active the one with the highest depth is drawn.
    int depth = 0;
};

} // namespace engine
