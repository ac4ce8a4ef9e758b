#include "engine/ui/UiPainter.h"

#include "engine/render/ICanvas2D.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

CanvasRect ToCanvas(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

} // namespace

// A text wider than its box (a longer language, a bigger number) is drawn smaller to fit, rather
// than running over its button or the label beside it.
float UiPainter::FittedSize(const UiDrawCommand& c, const ICanvas2D& canvas) {
    if (c.fontSize <= 0 || c.rect.width <= 0) return c.fontSize;
    const float width = canvas.MeasureText(c.text, c.fontSize);
    return width > c.rect.width && width > 0 ? c.fontSize * c.rect.width / width : c.fontSize;
}

namespace {

void PaintText(const UiDrawCommand& c, ICanvas2D& canvas) {
    const float size = UiPainter::FittedSize(c, canvas);
    float x = c.align == TextAlignment::Left ? c.rect.x : c.align == TextAlignment::Right ? c.rect.xMax() : c.rect.center().x;
    // The canvas places text by the middle of its capitals.
    float half = size * 0.5f;
    float y = c.verticalAlign == TextVerticalAlign::Top      ? c.rect.y + half
              : c.verticalAlign == TextVerticalAlign::Bottom ? c.rect.yMax() - half
                                                             : c.rect.center().y;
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
