#pragma once
#include <functional>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/CanvasRect.h"

namespace engine {
class ICanvas2D;
struct AdOverlayState;
} // namespace engine

namespace Quorvane::Session {

// The local ad network's advertisements as the player sees them, in every front end: a full-screen one is a
// panel over everything with its countdown and, once it may be closed, a close control; the banner
// is a strip along the bottom. While a full-screen advertisement shows it owns the pointer and the
// keyboard: the game sees none of it.
class AdOverlayLayer {
public:
    AdOverlayLayer() = default;

    // Draws the state over the finished frame (call last, once a frame). Allocates nothing.
    void Paint(const engine::AdOverlayState& state, engine::ICanvas2D& canvas);

    // The part of the frame's input the game may see. With nothing shown that is `frame` itself;
    // while a full-screen advertisement shows it is nothing, and a click on the close control (or
    // Escape, the desktop's back button) calls `pressClose`; presses on the banner stay with the
    // banner. Hit tests use what Paint drew last, which is what the player saw.
    // A click on the banner's OPEN button calls `pressOpen` with the banner's link.
    const engine::Input& Filter(const engine::Input& frame, const engine::AdOverlayState& state,
                                const std::function<bool()>& pressClose,
                                const std::function<void(const std::string&)>& pressOpen = {});

    // Where the close control was drawn last (empty when it was not), and the banner strip.
    const engine::CanvasRect& closeRect() const { return _close; }
    const engine::CanvasRect& bannerRect() const { return _banner; }
    const engine::CanvasRect& openRect() const { return _open; }

private:
    void PaintFullScreen(const engine::AdOverlayState& state, engine::ICanvas2D& canvas, float unit);
    void PaintBanner(engine::ICanvas2D& canvas, float unit);
    bool HitsClose(float x, float y) const;

    engine::CanvasRect _close;
    engine::CanvasRect _banner;
    engine::CanvasRect _open;
    engine::Input _passed;
    bool _closePressed = false;
};

} // namespace Quorvane::Session
