#pragma once

namespace platform {

// One camera-facing or flat quad: sprites and particles. `params[0]` is how much scene light falls
// on it (0 for glowing things), `params[1]` how additive it is (1 adds light, 0 covers).
struct SpriteInstance {
    float center[3];
    float axisX[3];
    float axisY[3];
    float uvRect[4];  // u0, v0 (top), u1, v1 (bottom)
    float color[4];
    float params[4];
};

} // namespace platform
