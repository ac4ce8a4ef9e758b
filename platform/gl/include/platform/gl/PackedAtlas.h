#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gl/SpriteRegion.h"

namespace platform {

// The sprite atlas made on the CPU and not yet given to GL (GlSpriteAtlas::Pack, then Upload), so
// that the work can run on another thread while the window opens.
struct PackedAtlas {
    int width = 0;
    int height = 0;
    // Premultiplied RGBA, rows from the top: the full-size picture, then each smaller mip level.
    std::vector<std::vector<std::uint8_t>> levels;
    std::map<std::string, SpriteRegion, std::less<>> regions;
    SpriteRegion white;
};

} // namespace platform
