#pragma once
#include "engine/render/ICanvas2D.h"

namespace engine {
struct AdOverlayState;
}

namespace platform {

// How the local ad network's advertisements look, drawn over the game: a full-screen one dims
// everything under a card with its countdown, and shows a close control once it may be closed; the
// banner is a strip along the bottom. Only the canvas is used, so any front end can draw it.
class AdOverlayView {
public:
    // Draws the state; call once a frame, last.
    void Paint(const engine::AdOverlayState& state, engine::ICanvas2D& canvas);
    // Where the close control was drawn last, in canvas pixels (empty when it was not).
    const engine::CanvasRect& closeRect() const { return _close; }
    bool HitsClose(float x, float y) const { return _close.width > 0 && _close.Contains(x, y); }

private:
    engine::CanvasRect _close;
};

} // namespace platform
