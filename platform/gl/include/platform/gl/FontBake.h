#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/BakedFont.h"

struct stbtt_fontinfo;

namespace platform {

// The font's distance-field bake (GlText::Bake) in pieces: each glyph, and each glyph's row of
// kerning pairs, is a piece of its own. The pieces of one stage may run side by side (they only read
// the font), or a few at a time through Advance, so that a page's one thread is never held for the
// whole bake.
class FontBake {
public:
    FontBake();
    ~FontBake();
    FontBake(const FontBake&) = delete;
    FontBake& operator=(const FontBake&) = delete;

    // Reads the font; false with the reason when it cannot be opened or is not a TrueType font.
    bool Open(const std::string& fontPath, std::string& error);

    // First stage: every character, by index in [0, glyphCount()).
    std::size_t glyphCount() const { return _glyphs.size(); }
    void BakeGlyph(std::size_t index);
    // After every glyph: lays them out in the atlas. Then the second stage, one row of kerning pairs
    // by index in [0, kernRowCount()).
    void Lay();
    std::size_t kernRowCount() const { return _kernRows.size(); }
    void KernRow(std::size_t index);
    // After every row: the finished font.
    void Take(BakedFont& out);

    // The same stages in turn, as many pieces as fit before `until` (at least one); true once the
    // font is taken into `out`.
    bool Advance(std::chrono::steady_clock::time_point until, BakedFont& out);

private:
    struct Glyph {
        FontGlyph glyph;
        int w = 0, h = 0;
        unsigned char* bitmap = nullptr;
        int x = 0, y = 0;
        bool present = false;
    };

    std::vector<unsigned char> _data;
    std::unique_ptr<stbtt_fontinfo> _info;
    float _scale = 0;
    BakedFont _font;
    std::vector<Glyph> _glyphs;
    std::vector<int> _glyphIndex;
    std::vector<std::vector<FontKernPair>> _kernRows;
    // Where Advance stands: 0 glyphs, 1 kerning, 2 taken; the next piece of the stage.
    int _stage = 0;
    std::size_t _next = 0;
};

} // namespace platform
