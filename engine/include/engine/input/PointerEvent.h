#pragma once

namespace engine {

enum class PointerEventType { Down, Up, Click };

// Canvas pixels: origin at the top left of the drawing surface, y down, in the surface's own pixels
// (on a high-density display these are device pixels, not window points).
struct PointerEvent {
    PointerEventType type = PointerEventType::Down;
    float x = 0;
    float y = 0;
    // 0 primary, 1 secondary.
    int button = 0;
};

} // namespace engine
