#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "platform/gl/BakedFont.h"
#include "platform/gl/CanvasTypes.h"
#include "platform/gl/GlApi.h"

namespace platform {

class GlCanvas2D;

// A font baked once into a signed-distance atlas with stb_truetype, so one bake stays sharp at every
// size the user interface asks for and can be outlined. Text goes out through the canvas it is
// attached to, in the canvas's batch order. Characters are spaced by the font's kerning pairs.
class GlText {
public:
    // The game's font, in its content folder (with its licence beside it).
    static constexpr const char* ContentFontFile = "fonts/DejaVuSans-Bold.ttf";

    GlText() = default;
    ~GlText();
    GlText(const GlText&) = delete;
    GlText& operator=(const GlText&) = delete;

    bool Load(const std::string& fontPath, std::string& error);
    // The same in two steps: Bake needs no GL (any thread; it spreads the glyphs over the cores),
    // Upload needs the current context.
    static bool Bake(const std::string& fontPath, BakedFont& out, std::string& error);
    void Upload(BakedFont&& baked);
    void AttachCanvas(GlCanvas2D* canvas) { _canvas = canvas; }

    // `y` is the vertical middle of the capital letters of the line (lines of a multi-line text are
    // centred as a block about it), so text sits centred in a box by passing the box's middle.
    // `pixelHeight` is the font size (ascender to descender) in canvas pixels.
    void DrawText(std::string_view text, float x, float y, float pixelHeight, engine::Color color,
                  TextAlignment alignment = TextAlignment::Left);
    // The same with an outline `outlineWidth` canvas pixels wide drawn underneath.
    void DrawTextOutlined(std::string_view text, float x, float y, float pixelHeight, engine::Color color,
                          engine::Color outlineColor, float outlineWidth, TextAlignment alignment = TextAlignment::Left);
    // Width of the widest line, in canvas pixels.
    float MeasureWidth(std::string_view text, float pixelHeight) const;
    float LineHeight(float pixelHeight) const { return _lineHeight * pixelHeight; }

    bool loaded() const { return _texture != 0; }
    GLuint texture() const { return _texture; }

private:
    using Glyph = FontGlyph;
    const Glyph* Find(char32_t codepoint) const;
    float LineWidth(std::string_view line) const;
    // The kerning between two characters, in units of the font size; 0 for most pairs.
    float Kerning(char32_t first, char32_t second) const;
    void DrawPass(std::string_view text, float x, float y, float pixelHeight, engine::Color color, float threshold,
                  TextAlignment alignment);

    GLuint _texture = 0;
    GlCanvas2D* _canvas = nullptr;
    std::vector<Glyph> _ascii;  // 32..126 by index
    std::vector<Glyph> _extra;  // sorted by codepoint
    std::vector<FontKernPair> _kerning;  // sorted by pair
    float _capHeight = 0.7f;
    float _lineHeight = 1.2f;
    // Distance-field value change per canvas pixel at font size 1.
    float _distancePerUnit = 0;
};

} // namespace platform
