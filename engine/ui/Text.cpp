/*
 * Holds a label's number formatting and turns the label into a single draw command, scaled from
 * canvas units to pixels.
 */
#include "engine/ui/Text.h"

#include <charconv>

#include "engine/scene/GameObject.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

void Text::SetNumber(long long value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;  // 24 characters hold every 64-bit value
    // to_chars writes no terminator, so the end pointer marks the length.
    _text.assign(buffer, end);
}

void Text::AppendDrawCommands(const PixelRect& rect, float pixelsPerUnit, UiDrawList& out) const {
    // An empty label adds no command at all.
    if (_text.empty()) return;
    UiDrawCommand c;
    c.kind = UiDrawKind::Text;
    c.rect = rect;
    c.color = DrawColor();
    c.text = _text;
    // A size of 20 at 1.5 pixels per unit is drawn at 30.
    c.fontSize = _fontSize * pixelsPerUnit;
    c.align = _align;
    c.verticalAlign = _verticalAlign;
    c.objectId = gameObject().GetInstanceID();
    c.shrinkToFit = _shrinkToFit;
    out.Add(c);
}

} // namespace engine
