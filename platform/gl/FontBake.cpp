/*
 * Bakes a TrueType font into an atlas of signed distances with metrics and kerning, in small steps
 * that can be spread over many frames. Open loads the font and lists the wanted characters;
 * Advance then bakes glyph by glyph, packs them with Lay and collects kerning row by row until its
 * deadline, while _stage and _next keep the place between calls. The last step, Take, moves the
 * result to the caller. Lengths are stored as fractions of the bake size, so they can be scaled to
 * other text heights.
 */
#include "platform/gl/FontBake.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace platform {

namespace {
constexpr float kBakeSize = 48.0f;
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
// About 21.3 per pixel, so the value falls from 128 on the outline to 0 six pixels outside it,
// just where the padding ends.
constexpr float kValuePerPixel = static_cast<float>(kOnEdge) / static_cast<float>(kPadding);
constexpr int kAtlasWidth = 1024;

// Beyond ASCII: Latin-1 and Latin Extended-A (the letters of most European languages), the Cyrillic
// of today's languages (Russian, Ukrainian, Belarusian, Bulgarian, Serbian, Macedonian; the rest of the
// block is historic and would only lengthen the bake), and the symbols a game's labels reach for.
// The browser build packs the font cut to exactly these (web/CMakeLists.txt): keep the two alike.
struct CodepointRange {
    // Both ends are included. Ranges and extra codepoints must not overlap, because Open adds a
    // glyph for each entry without looking for duplicates.
    char32_t first, last;
};
constexpr CodepointRange kRanges[] = {{32, 126}, {0xA0, 0xFF}, {0x100, 0x17F}, {0x400, 0x45F}, {0x490, 0x491}};
constexpr char32_t kExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                                         0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2665,
                                         0x266A, 0x266B, 0x2713, 0x2715, 0x25B6, 0x23F8, 0xFFFD};
bool IsCyrillic(char32_t c) { return c >= 0x400 && c <= 0x4FF; }
} // namespace

FontBake::FontBake() : _info(std::make_unique<stbtt_fontinfo>()) {}

FontBake::~FontBake() {
    // Lay frees the bitmaps it has copied and nulls them; this catches those of a bake dropped
    // before that.
    for (Glyph& g : _glyphs)
        if (g.bitmap) stbtt_FreeSDF(g.bitmap, nullptr);
}

bool FontBake::Open(const std::string& fontPath, std::string& error) {
    std::ifstream file(fontPath, std::ios::binary);
    if (!file) {
        error = "font " + fontPath + " cannot be opened";
        return false;
    }
    // stb_truetype keeps a pointer into these bytes instead of copying them, so _data must stay
    // untouched for as long as glyphs or kerning are read through _info.
    _data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    int offset = stbtt_GetFontOffsetForIndex(_data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(_info.get(), _data.data(), offset)) {
        error = "font " + fontPath + " is not a TrueType font";
        return false;
    }
    _scale = stbtt_ScaleForPixelHeight(_info.get(), kBakeSize);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(_info.get(), &ascent, &descent, &lineGap);
    // Descent is negative below the baseline, so subtracting it adds its depth. With ascent 1900,
    // descent -500 and gap 240, the scale is 48 / 2400 = 0.02 and the line height 2640 * 0.02 / 48
    // = 1.1 text heights.
    _font.lineHeight = static_cast<float>(ascent - descent + lineGap) * _scale / kBakeSize;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    if (stbtt_GetCodepointBox(_info.get(), 'H', &bx0, &by0, &bx1, &by1))
        _font.capHeight = static_cast<float>(by1) * _scale / kBakeSize;
    // The change in the sampled value, on a scale of 0 to 1, over one text height: 21.33 / 255 *
    // 48, about 4.02. At 24 pixels, one screen pixel is then worth about 0.17.
    _font.distancePerUnit = kValuePerPixel / 255.0f * kBakeSize;

    _glyphs.clear();
    for (const CodepointRange& range : kRanges)
        for (char32_t c = range.first; c <= range.last; ++c) _glyphs.emplace_back().glyph.codepoint = c;
    for (char32_t c : kExtraCodepoints) _glyphs.emplace_back().glyph.codepoint = c;
    _stage = 0;
    _next = 0;
    return true;
}

void FontBake::BakeGlyph(std::size_t index) {
    Glyph& b = _glyphs[index];
    const char32_t cp = b.glyph.codepoint;
    const int cpi = static_cast<int>(cp);
    // Index 0 is the font's sign for a missing character. Such codepoints return before present is
    // set, and Lay drops them; the space is kept regardless.
    if (cp != ' ' && stbtt_FindGlyphIndex(_info.get(), cpi) == 0) return;
    b.present = true;
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(_info.get(), cpi, &advance, &lsb);
    b.glyph.advance = static_cast<float>(advance) * _scale / kBakeSize;
    int xoff = 0, yoff = 0;
    // Shapes without an outline, such as the space, give a null bitmap: they keep their advance
    // but take no room in the atlas.
    b.bitmap = stbtt_GetCodepointSDF(_info.get(), _scale, cpi, kPadding, kOnEdge, kValuePerPixel, &b.w, &b.h, &xoff, &yoff);
    if (b.bitmap) {
        b.glyph.visible = true;
        // The offsets run from the pen position on the baseline with y pointing down, so the top
        // of a letter is negative. The box includes the padding.
        b.glyph.x0 = static_cast<float>(xoff) / kBakeSize;
        b.glyph.y0 = static_cast<float>(yoff) / kBakeSize;
        b.glyph.x1 = static_cast<float>(xoff + b.w) / kBakeSize;
        b.glyph.y1 = static_cast<float>(yoff + b.h) / kBakeSize;
    }
}

void FontBake::Lay() {
    // This shifts the indices into _glyphs, which is why _glyphIndex and _kernRows are set up only
    // at the end of this method.
    _glyphs.erase(std::remove_if(_glyphs.begin(), _glyphs.end(), [](const Glyph& b) { return !b.present; }), _glyphs.end());
    // Shelf packing, one texel apart.
    int x = 0, y = 0, shelf = 0;
    for (Glyph& b : _glyphs) {
        if (!b.bitmap) continue;
        // Widths of 500, 500 and 100 start at 0, 501 and 1002; the third would end past 1024, so
        // it opens a new shelf one texel below the tallest glyph of the last.
        if (x + b.w + 1 > kAtlasWidth) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        b.x = x;
        b.y = y;
        x += b.w + 1;
        shelf = std::max(shelf, b.h);
    }
    // Doubles from 64 until the last shelf fits: 300 rows need a height of 512.
    int height = 64;
    while (height < y + shelf + 1) height *= 2;
    _font.width = kAtlasWidth;
    _font.height = height;
    _font.pixels.assign(static_cast<std::size_t>(kAtlasWidth * height), 0);
    for (Glyph& b : _glyphs) {
        if (!b.bitmap) continue;
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.bitmap + row * b.w, b.w, _font.pixels.begin() + (b.y + row) * kAtlasWidth + b.x);
        b.glyph.u0 = static_cast<float>(b.x) / kAtlasWidth;
        b.glyph.v0 = static_cast<float>(b.y) / static_cast<float>(height);
        b.glyph.u1 = static_cast<float>(b.x + b.w) / kAtlasWidth;
        b.glyph.v1 = static_cast<float>(b.y + b.h) / static_cast<float>(height);
        stbtt_FreeSDF(b.bitmap, nullptr);
        b.bitmap = nullptr;
    }
    // One slot for each code from 32 to 126, found by subtracting 32. Characters the font lacks
    // keep an empty glyph, so the positions do not shift.
    _font.ascii.assign(95, FontGlyph{});
    _font.extra.clear();
    for (const Glyph& b : _glyphs) {
        if (b.glyph.codepoint >= 32 && b.glyph.codepoint < 127) _font.ascii[b.glyph.codepoint - 32] = b.glyph;
        else _font.extra.push_back(b.glyph);
    }
    std::sort(_font.extra.begin(), _font.extra.end(),
              [](const FontGlyph& a, const FontGlyph& b) { return a.codepoint < b.codepoint; });
    _glyphIndex.resize(_glyphs.size());
    for (std::size_t i = 0; i < _glyphs.size(); ++i)
        _glyphIndex[i] = stbtt_FindGlyphIndex(_info.get(), static_cast<int>(_glyphs[i].glyph.codepoint));
    _kernRows.assign(_glyphs.size(), {});
}

// Kerning (the font's 'kern' table or its GPOS pairs) between every two baked characters of one
// script, kept only where it is not zero: a few hundred pairs of tens of thousands. A Latin letter
// beside a Cyrillic one is never kerned, and skipping those pairs keeps the bake short.
void FontBake::KernRow(std::size_t i) {
    const bool cyrillic = IsCyrillic(_glyphs[i].glyph.codepoint);
    for (std::size_t j = 0; j < _glyphs.size(); ++j) {
        if (IsCyrillic(_glyphs[j].glyph.codepoint) != cyrillic) continue;
        // The order matters: i is the left character and j the right, and both the lookup and the
        // key follow it.
        if (int kern = stbtt_GetGlyphKernAdvance(_info.get(), _glyphIndex[i], _glyphIndex[j]); kern != 0)
            _kernRows[i].push_back({FontKernPair::Key(_glyphs[i].glyph.codepoint, _glyphs[j].glyph.codepoint),
                                    static_cast<float>(kern) * _scale / kBakeSize});
    }
}

// Joins the rows and sorts them by key, since rows follow the glyph list and not the keys. Moving
// _font out leaves nothing to hand over a second time.
void FontBake::Take(BakedFont& out) {
    _font.kerning.clear();
    for (auto& row : _kernRows) _font.kerning.insert(_font.kerning.end(), row.begin(), row.end());
    std::sort(_font.kerning.begin(), _font.kerning.end(),
              [](const FontKernPair& a, const FontKernPair& b) { return a.pair < b.pair; });
    out = std::move(_font);
    _font = {};
}

// Needs a successful Open. The clock is read after each step, so even a deadline already past gets
// one step done, and a long step, such as Lay in one piece, may overrun it. Returns true once out
// is filled; later calls return true again and leave out alone.
bool FontBake::Advance(std::chrono::steady_clock::time_point until, BakedFont& out) {
    do {
        switch (_stage) {
        case 0:
            if (_next < glyphCount()) {
                BakeGlyph(_next++);
                break;
            }
            Lay();
            _stage = 1;
            _next = 0;
            break;
        case 1:
            if (_next < kernRowCount()) {
                KernRow(_next++);
                break;
            }
            Take(out);
            _stage = 2;
            return true;
        default: return true;
        }
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

} // namespace platform
