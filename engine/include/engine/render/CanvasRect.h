#pragma once

namespace engine {

// A rectangle on the canvas, in canvas pixels: origin at the top left of the drawing surface, y down.
struct CanvasRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    constexpr bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

} // namespace engine
