#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A picture on its way into the atlas: 8-bit RGBA, straight (not premultiplied) alpha, rows top first.
struct SpriteImage {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

} // namespace platform
