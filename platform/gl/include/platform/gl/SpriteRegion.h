#pragma once

namespace platform {

// Where a sprite lies in the atlas texture, and its size in pixels.
struct SpriteRegion {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int width = 0;
    int height = 0;
};

} // namespace platform
