#include "platform/gl/GlText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "platform/gl/GlCanvas2D.h"
#include "ParallelFor.h"
#include "Utf8.h"

namespace platform {
using namespace platform::gl;

namespace {
constexpr float kBakeSize = 48.0f;
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
constexpr float kValuePerPixel = static_cast<float>(kOnEdge) / static_cast<float>(kPadding);
constexpr int kAtlasWidth = 1024;

// Beyond ASCII: Latin-1 and Latin Extended-A (the letters of most European languages), the Cyrillic
// of today's languages (Russian, Ukrainian, Belarusian, Bulgarian, Serbian, Macedonian; the rest of the
// block is historic and would only lengthen the bake), and the symbols a game's labels reach for.
struct CodepointRange {
    char32_t first, last;
};
constexpr CodepointRange kRanges[] = {{32, 126}, {0xA0, 0xFF}, {0x100, 0x17F}, {0x400, 0x45F}, {0x490, 0x491}};
constexpr char32_t kExtraCodepoints[] = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193,
    0x2605, 0x2606, 0x2665, 0x266A, 0x266B, 0x2713, 0x2715, 0x25B6, 0x23F8, 0xFFFD};
bool IsCyrillic(char32_t c) { return c >= 0x400 && c <= 0x4FF; }
} // namespace

GlText::~GlText() {
    if (_texture && glDeleteTextures) glDeleteTextures(1, &_texture);
}

bool GlText::Load(const std::string& fontPath, std::string& error) {
    BakedFont baked;
    if (!Bake(fontPath, baked, error)) return false;
    Upload(std::move(baked));
    return true;
}

bool GlText::Bake(const std::string& fontPath, BakedFont& out, std::string& error) {
    std::ifstream file(fontPath, std::ios::binary);
    if (!file) {
        error = "font " + fontPath + " cannot be opened";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        error = "font " + fontPath + " is not a TrueType font";
        return false;
    }
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    out.lineHeight = static_cast<float>(ascent - descent + lineGap) * scale / kBakeSize;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    if (stbtt_GetCodepointBox(&info, 'H', &bx0, &by0, &bx1, &by1)) out.capHeight = static_cast<float>(by1) * scale / kBakeSize;
    out.distancePerUnit = kValuePerPixel / 255.0f * kBakeSize;

    std::vector<char32_t> codepoints;
    for (const CodepointRange& range : kRanges)
        for (char32_t c = range.first; c <= range.last; ++c) codepoints.push_back(c);
    for (char32_t c : kExtraCodepoints) codepoints.push_back(c);

    struct Baked { Glyph glyph; int w = 0, h = 0; unsigned char* bitmap = nullptr; int x = 0, y = 0; bool present = false; };
    std::vector<Baked> baked(codepoints.size());
    // A distance field is slow to make, glyph by glyph; the font is only read, so the glyphs can
    // be made side by side.
    ParallelFor(codepoints.size(), [&](std::size_t i) {
        const char32_t cp = codepoints[i];
        const int cpi = static_cast<int>(cp);
        if (cp != ' ' && stbtt_FindGlyphIndex(&info, cpi) == 0) return;
        Baked& b = baked[i];
        b.present = true;
        b.glyph.codepoint = cp;
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, cpi, &advance, &lsb);
        b.glyph.advance = static_cast<float>(advance) * scale / kBakeSize;
        int xoff = 0, yoff = 0;
        b.bitmap = stbtt_GetCodepointSDF(&info, scale, cpi, kPadding, kOnEdge, kValuePerPixel, &b.w, &b.h, &xoff, &yoff);
        if (b.bitmap) {
            b.glyph.visible = true;
            b.glyph.x0 = static_cast<float>(xoff) / kBakeSize;
            b.glyph.y0 = static_cast<float>(yoff) / kBakeSize;
            b.glyph.x1 = static_cast<float>(xoff + b.w) / kBakeSize;
            b.glyph.y1 = static_cast<float>(yoff + b.h) / kBakeSize;
        }
    });
    baked.erase(std::remove_if(baked.begin(), baked.end(), [](const Baked& b) { return !b.present; }), baked.end());
    // Shelf packing, one texel apart.
    int x = 0, y = 0, shelf = 0;
    for (Baked& b : baked) {
        if (!b.bitmap) continue;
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
    int height = 64;
    while (height < y + shelf + 1) height *= 2;
    out.width = kAtlasWidth;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(kAtlasWidth * height), 0);
    for (Baked& b : baked) {
        if (!b.bitmap) continue;
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.bitmap + row * b.w, b.w, out.pixels.begin() + (b.y + row) * kAtlasWidth + b.x);
        b.glyph.u0 = static_cast<float>(b.x) / kAtlasWidth;
        b.glyph.v0 = static_cast<float>(b.y) / static_cast<float>(height);
        b.glyph.u1 = static_cast<float>(b.x + b.w) / kAtlasWidth;
        b.glyph.v1 = static_cast<float>(b.y + b.h) / static_cast<float>(height);
        stbtt_FreeSDF(b.bitmap, nullptr);
        b.bitmap = nullptr;
    }
    out.ascii.assign(95, Glyph{});
    out.extra.clear();
    for (const Baked& b : baked) {
        if (b.glyph.codepoint >= 32 && b.glyph.codepoint < 127) out.ascii[b.glyph.codepoint - 32] = b.glyph;
        else out.extra.push_back(b.glyph);
    }
    std::sort(out.extra.begin(), out.extra.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });

    // Kerning (the font's 'kern' table or its GPOS pairs) between every two baked characters of one
    // script, kept only where it is not zero: a few hundred pairs of tens of thousands. A Latin letter
    // beside a Cyrillic one is never kerned, and skipping those pairs keeps the bake short.
    std::vector<int> glyphIndex(baked.size());
    for (std::size_t i = 0; i < baked.size(); ++i)
        glyphIndex[i] = stbtt_FindGlyphIndex(&info, static_cast<int>(baked[i].glyph.codepoint));
    std::vector<std::vector<FontKernPair>> rows(baked.size());
    ParallelFor(baked.size(), [&](std::size_t i) {
        const bool cyrillic = IsCyrillic(baked[i].glyph.codepoint);
        for (std::size_t j = 0; j < baked.size(); ++j) {
            if (IsCyrillic(baked[j].glyph.codepoint) != cyrillic) continue;
            if (int kern = stbtt_GetGlyphKernAdvance(&info, glyphIndex[i], glyphIndex[j]); kern != 0)
                rows[i].push_back({FontKernPair::Key(baked[i].glyph.codepoint, baked[j].glyph.codepoint),
                                   static_cast<float>(kern) * scale / kBakeSize});
        }
    });
    out.kerning.clear();
    for (auto& row : rows) out.kerning.insert(out.kerning.end(), row.begin(), row.end());
    std::sort(out.kerning.begin(), out.kerning.end(),
              [](const FontKernPair& a, const FontKernPair& b) { return a.pair < b.pair; });
    return true;
}

void GlText::Upload(BakedFont&& baked) {
    _ascii = std::move(baked.ascii);
    _extra = std::move(baked.extra);
    _kerning = std::move(baked.kerning);
    _capHeight = baked.capHeight;
    _lineHeight = baked.lineHeight;
    _distancePerUnit = baked.distancePerUnit;
    if (!_texture) glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, baked.width, baked.height, 0, GL_RED, GL_UNSIGNED_BYTE, baked.pixels.data());
    std::vector<unsigned char>().swap(baked.pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

const GlText::Glyph* GlText::Find(char32_t codepoint) const {
    if (codepoint >= 32 && codepoint < 127 && !_ascii.empty()) return &_ascii[codepoint - 32];
    auto it = std::lower_bound(_extra.begin(), _extra.end(), codepoint,
                               [](const Glyph& g, char32_t c) { return g.codepoint < c; });
    if (it != _extra.end() && it->codepoint == codepoint) return &*it;
    // Unknown characters show as the replacement sign rather than vanishing.
    if (codepoint != 0xFFFD) return Find(0xFFFD);
    return nullptr;
}

float GlText::Kerning(char32_t first, char32_t second) const {
    const std::uint64_t key = FontKernPair::Key(first, second);
    auto it = std::lower_bound(_kerning.begin(), _kerning.end(), key,
                               [](const FontKernPair& p, std::uint64_t k) { return p.pair < k; });
    return it != _kerning.end() && it->pair == key ? it->adjust : 0.0f;
}

float GlText::LineWidth(std::string_view line) const {
    float w = 0;
    char32_t previous = 0;
    for (std::size_t i = 0; i < line.size();)
        if (const Glyph* g = Find(NextCodepoint(line, i))) {
            if (previous) w += Kerning(previous, g->codepoint);
            w += g->advance;
            previous = g->codepoint;
        }
    return w;
}

float GlText::MeasureWidth(std::string_view text, float pixelHeight) const {
    float widest = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        widest = std::max(widest, LineWidth(text.substr(start, end - start)));
        start = end + 1;
    }
    return widest * pixelHeight;
}

void GlText::DrawPass(std::string_view text, float x, float y, float pixelHeight, engine::Color color, float threshold,
                      TextAlignment alignment) {
    if (!_canvas || text.empty() || pixelHeight <= 0) return;
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    float lineStep = _lineHeight * pixelHeight;
    float lineMiddle = y - lineStep * static_cast<float>(lines - 1) * 0.5f;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        float width = LineWidth(line) * pixelHeight;
        float penX = alignment == TextAlignment::Left ? x : alignment == TextAlignment::Center ? x - width * 0.5f : x - width;
        // Whole pixels keep small text crisp.
        penX = std::round(penX);
        float baseline = std::round(lineMiddle + _capHeight * pixelHeight * 0.5f);
        char32_t previous = 0;
        for (std::size_t i = 0; i < line.size();) {
            const Glyph* g = Find(NextCodepoint(line, i));
            if (!g) continue;
            if (previous) penX += Kerning(previous, g->codepoint) * pixelHeight;
            previous = g->codepoint;
            if (g->visible)
                _canvas->PushGlyph(penX + g->x0 * pixelHeight, baseline + g->y0 * pixelHeight, penX + g->x1 * pixelHeight,
                                   baseline + g->y1 * pixelHeight, g->u0, g->v0, g->u1, g->v1, color, threshold);
            penX += g->advance * pixelHeight;
        }
        lineMiddle += lineStep;
        start = end + 1;
    }
}

void GlText::DrawText(std::string_view text, float x, float y, float pixelHeight, engine::Color color,
                      TextAlignment alignment) {
    DrawPass(text, x, y, pixelHeight, color, 0.5f, alignment);
}

void GlText::DrawTextOutlined(std::string_view text, float x, float y, float pixelHeight, engine::Color color,
                              engine::Color outlineColor, float outlineWidth, TextAlignment alignment) {
    if (pixelHeight <= 0) return;
    // The field reaches kPadding texels out from the glyph at bake size; stay inside it.
    float threshold = std::max(0.08f, 0.5f - outlineWidth / pixelHeight * _distancePerUnit);
    DrawPass(text, x, y, pixelHeight, outlineColor, threshold, alignment);
    DrawPass(text, x, y, pixelHeight, color, 0.5f, alignment);
}

} // namespace platform
