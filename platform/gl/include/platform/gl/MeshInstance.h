#pragma once

namespace platform {

// Per-copy data of one mesh in the instance buffer: the mesh-to-world rows, the normal matrix rows,
// colours and the atlas rectangle of its texture. `emissive[3]` is what it is to the shadow maps
// (Caster, as a number).
struct MeshInstance {
    float row0[4], row1[4], row2[4];
    float normal0[4], normal1[4], normal2[4];
    float color[4];
    float emissive[4];
    float uvRect[4];  // u0, v0, du, dv
};

} // namespace platform
