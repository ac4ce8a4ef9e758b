#pragma once
#include "engine/scene/Component.h"

namespace engine {

class Scene;

// Drives the ad network from the frame loop: once a frame, in its per-frame hook (which runs with
// the game paused too), the service advances on the unscaled clock and everything it reported
// is delivered, on the main thread.
class AdNetworkPump final : public Component {
public:
    // The scene's pump, made on a scene object of its own when there is none yet.
    static AdNetworkPump& EnsureIn(Scene& scene);

    void Update() override;
};

} // namespace engine
