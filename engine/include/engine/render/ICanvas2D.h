#pragma once
#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/render/CanvasRect.h"
#include "engine/render/TextAlignment.h"

namespace engine {

// What the user interface paints with, over the 3D view, once a frame in back-to-front order. The
// windowed front end draws it with GL; the headless one may record or ignore it.
class ICanvas2D {
public:
    virtual ~ICanvas2D() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // `softness` widens the edge's fade in pixels: 1 is a crisp edge, larger values make soft shadows.
    virtual void FillRoundedRect(CanvasRect rect, float radius, Color color, float softness = 1.0f) = 0;
    // False (nothing drawn) when the atlas has no sprite of that name.
    virtual bool DrawImage(std::string_view spriteName, CanvasRect rect, Color tint = Color::White()) = 0;
    // `y` is the vertical middle of the capitals (a multi-line text is centred about it as a block);
    // `pixelHeight` is the font size in canvas pixels.
    virtual void DrawText(std::string_view text, float x, float y, float pixelHeight, Color color,
                          TextAlignment alignment = TextAlignment::Left) = 0;
    virtual void DrawTextOutlined(std::string_view text, float x, float y, float pixelHeight, Color color,
                                  Color outlineColor, float outlineWidth, TextAlignment alignment = TextAlignment::Left) = 0;
    virtual float MeasureText(std::string_view text, float pixelHeight) const = 0;
    // Pixel size of a sprite, for keeping its proportions; false when there is none.
    virtual bool SpriteSize(std::string_view spriteName, int& width, int& height) const = 0;
};

} // namespace engine
