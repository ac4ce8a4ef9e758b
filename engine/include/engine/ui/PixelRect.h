#pragma once
#include <algorithm>

#include "engine/math/Vector3.h"

namespace engine {

// A rectangle on the screen in window pixels: origin at the top-left corner, y growing downwards,
// the way pointer events arrive from the window.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
    // Left and top edges belong to the rectangle, right and bottom edges to its neighbour, so two
    // rectangles that touch never both claim a pointer.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const PixelRect&) const = default;

    // From two corners in any order (a mirrored scale swaps them).
    static PixelRect FromCorners(Vector2 a, Vector2 b) {
        float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
    }
};

} // namespace engine
