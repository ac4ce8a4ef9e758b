#pragma once
#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/render/ICanvas2D.h"
#include "engine/ui/PixelRect.h"
#include "engine/ui/TextVerticalAlign.h"

namespace engine {

enum class UiDrawKind {
    FillRect,  // a filled rectangle with rounded corners: colour, cornerRadius
    Image,     // the sprite named `sprite` stretched over rect, multiplied by colour
    Text,      // `text` in rect at fontSize pixels, aligned, in colour
};

// One thing the front end draws, in window pixels, back to front. The views into names and texts
// point into the components and stay valid until the scene changes them (draw at once).
struct UiDrawCommand {
    UiDrawKind kind = UiDrawKind::FillRect;
    PixelRect rect;
    Color color;
    float cornerRadius = 0;  // pixels
    std::string_view sprite;
    std::string_view text;
    float fontSize = 0;  // pixels
    TextAlignment align = TextAlignment::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    int objectId = 0;  // identity hash of the scene object that asked for it
};

} // namespace engine
