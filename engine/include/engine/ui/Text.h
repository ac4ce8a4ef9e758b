#pragma once
#include <string>
#include <string_view>

#include "engine/render/ICanvas2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextVerticalAlign.h"

namespace engine {

// A line or block of text inside its element's rectangle. Lets the pointer through by default, so a
// caption on a button does not steal the button's clicks.
class Text final : public Graphic {
public:
    Text() : Graphic(false) {}

    const std::string& text() const { return _text; }
    // Reuses the string's room: rewriting a short label does not allocate.
    void SetText(std::string_view text) { _text.assign(text); }
    void SetNumber(long long value);

    float fontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size > 0 ? size : 1; }
    TextAlignment align() const { return _align; }
    void SetAlign(TextAlignment a) { _align = a; }
    TextVerticalAlign verticalAlign() const { return _verticalAlign; }
    void SetVerticalAlign(TextVerticalAlign a) { _verticalAlign = a; }
    // A label that may outgrow its room (a count that keeps rising) is drawn smaller rather than spill.

    void AppendDrawCommands(const PixelRect& rect, float pixelsPerUnit, UiDrawList& out) const override;

private:
    std::string _text;
    float _fontSize = 32;  // canvas units
    TextAlignment _align = TextAlignment::Center;
    TextVerticalAlign _verticalAlign = TextVerticalAlign::Middle;
};

} // namespace engine
