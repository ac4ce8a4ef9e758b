#pragma once
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Scene;
} // namespace engine

namespace Quorvane::GameCore {

// The full-screen blocker under a full-screen advertisement: an image on this component's own scene
// object, switched off when it is created and switched on while an advertisement covers the game,
// so that no press reaches the game under it. Placed once in the scene.
//
// A show that fails leaves the blocker on (nothing that hears of the failure switches it off), and
// the game under it would take no press until some advertisement closes. So the blocker lets go by
// itself once no full-screen advertisement has covered the game for a grace period.
class AdsFadeScreen final : public engine::Component {
public:
    // Seconds of the unscaled clock a blocker stands with no advertisement showing: time enough for
    // a service to open its advertisement after the show.
    static constexpr double GraceSeconds = 1.0;

    void Awake() override;
    void Update() override;

    void ImageEnabling(bool status);
    bool IsBlocking() const;

    // What the placements do: switch the blocker of the scene's one AdsFadeScreen, found by type
    // each time. A scene without one has no blocker to switch.
    static void SetBlocker(engine::Scene& scene, bool status);

private:
    engine::ObjectRef<engine::Image> _image;
    double _coveredAt = 0;  // unscaled clock: switched on, or last seen with an advertisement up
};

} // namespace Quorvane::GameCore
