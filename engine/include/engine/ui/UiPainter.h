#pragma once

namespace engine {

class ICanvas2D;
class UiDrawList;
struct UiDrawCommand;

// Paints a frame's user interface on the front end's canvas, back to front. An image whose sprite
// the canvas does not have is painted as a plain panel in its colour, so a missing picture leaves a
// visible, clickable button rather than a hole.
class UiPainter {
public:
    static void Paint(const UiDrawList& list, ICanvas2D& canvas);
    // The pixel height a text command is drawn at: its own, or less for a shrink-to-fit label whose
    // text the canvas measures wider than its rectangle.
    static float FittedSize(const UiDrawCommand& command, const ICanvas2D& canvas);
};

} // namespace engine
