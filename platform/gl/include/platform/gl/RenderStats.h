#pragma once
#include "platform/gl/RenderPass.h"

namespace platform {

// What the last frame drew, for the demo's report and a debug overlay.
struct RenderStats {
    int meshInstances = 0;
    int sprites = 0;
    int particles = 0;
    int drawCalls = 0;
    // Redraws of the still casters' shadow map (0 when it was kept).
    int shadowRedraws = 0;
};

} // namespace platform
