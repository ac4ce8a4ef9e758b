#include "engine/ui/UiPainter.h"

#include "engine/render/ICanvas2D.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

CanvasRect ToCanvas(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

void PaintText(const UiDrawCommand& c, ICanvas2D& canvas) {
    float x = c.align == TextAlignment::Left ? c.rect.x : c.align == TextAlignment::Right ? c.rect.xMax() : c.rect.center().x;
    // The canvas places text by the middle of its capitals.
    float half = c.fontSize * 0.5f;
    float y = c.verticalAlign == TextVerticalAlign::Top      ? c.rect.y + half
              : c.verticalAlign == TextVerticalAlign::Bottom ? c.rect.yMax() - half
                                                             : c.rect.center().y;
    // A text wider than its box (a longer language, a bigger number) shrinks to fit, rather than
    // running over its button or the label beside it.
    float size = c.fontSize;
    if (c.rect.width > 0)
        if (const float width = canvas.MeasureText(c.text, size); width > c.rect.width) size *= c.rect.width / width;
    canvas.DrawText(c.text, x, y, size, c.color, c.align);
}

} // namespace

void UiPainter::Paint(const UiDrawList& list, ICanvas2D& canvas) {
    for (const UiDrawCommand& c : list.commands()) {
        if (c.color.a <= 0) continue;  // invisible catchers (the tap area) cost nothing to draw
        switch (c.kind) {
        case UiDrawKind::FillRect: canvas.FillRoundedRect(ToCanvas(c.rect), c.cornerRadius, c.color); break;
        case UiDrawKind::Image:
            if (!canvas.DrawImage(c.sprite, ToCanvas(c.rect), c.color))
                canvas.FillRoundedRect(ToCanvas(c.rect), c.cornerRadius, c.color);
            break;
        case UiDrawKind::Text: PaintText(c, canvas); break;
        }
    }
}

} // namespace engine
