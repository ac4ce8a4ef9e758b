#pragma once

namespace platform {

// Per-copy data of one mesh in the instance buffer: the mesh-to-world rows, the normal matrix rows,
// colours and the atlas rectangle of its texture. `emissive[3]` is 1 for shadow casters.
struct MeshInstance {
    float row0[4], row1[4], row2[4];
    float normal0[4], normal1[4], normal2[4];
    float color[4];
    float emissive[4];
    float uvRect[4];  // u0, v0, du, dv
};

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
