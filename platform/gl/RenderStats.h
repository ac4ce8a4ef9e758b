#pragma once

namespace platform {

// What the last frame drew, for the demo's report and a debug overlay.
struct RenderStats {
    int meshInstances = 0;
    int sprites = 0;
    int particles = 0;
    int drawCalls = 0;
};

} // namespace platform
