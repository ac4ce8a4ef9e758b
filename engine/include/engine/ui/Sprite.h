#pragma once
#include <string>

namespace engine {

// One picture of a sprite atlas: its name, the texture it lives in and where (texels, top-left
// origin). An atlas drawn by the front end from the names alone has no texture and empty rects.
struct Sprite {
    std::string name;
    std::string texture;
    int x = 0, y = 0, width = 0, height = 0;
};

} // namespace engine
