/*
 * Draws text from a distance-field atlas, one texture for the whole font. Load bakes the font on
 * the CPU through Bake, then Upload moves the tables into this object and sends the pixels to GL.
 * Measuring and drawing share Find, Kerning and LineWidth, which work in units of the text's pixel
 * height, so one baked font serves every size. Glyph quads go to the canvas with a threshold that
 * decides how far out from the glyph the ink reaches.
 */
#include "platform/gl/GlText.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/gl/FontBake.h"
#include "platform/gl/GlCanvas2D.h"
#include "ParallelFor.h"
#include "Utf8.h"

namespace platform {
using namespace platform::gl;

GlText::~GlText() {
    if (_texture && glDeleteTextures) glDeleteTextures(1, &_texture);
}

bool GlText::Load(const std::string& fontPath, std::string& error) {
    BakedFont baked;
    // A failed bake returns before Upload, so a font loaded earlier stays in use.
    if (!Bake(fontPath, baked, error)) return false;
    Upload(std::move(baked));
    return true;
}

bool GlText::Bake(const std::string& fontPath, BakedFont& out, std::string& error) {
    // Works on its arguments and a local FontBake and leaves the members alone; the GL calls wait
    // for Upload, which needs a current context.
    FontBake bake;
    if (!bake.Open(fontPath, error)) return false;
    // A distance field is slow to make, glyph by glyph; the font is only read, so the glyphs (and
    // then their kerning rows) can be made side by side.
    ParallelFor(bake.glyphCount(), [&](std::size_t i) { bake.BakeGlyph(i); });
    // ParallelFor joins its threads before it returns, so Lay sees all the glyphs finished, and
    // the kerning rows start only after Lay.
    bake.Lay();
    ParallelFor(bake.kernRowCount(), [&](std::size_t i) { bake.KernRow(i); });
    bake.Take(out);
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
    // Rows are one byte per pixel. At the default alignment of 4, a width of 510 would be read as
    // rows of 512 and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, baked.width, baked.height, 0, GL_RED, GL_UNSIGNED_BYTE, baked.pixels.data());
    // glTexImage2D has copied the pixels by now; swapping with an empty vector frees the memory,
    // which clear() would keep.
    std::vector<unsigned char>().swap(baked.pixels);
    // Only level 0 is sent, and GL's default minifying filter wants mipmaps, so the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

const GlText::Glyph* GlText::Find(char32_t codepoint) const {
    // Printable ASCII is indexed directly: 'A' is 65, so entry 33. A filled table must therefore
    // hold 95 entries, for 32 to 126. The search below needs _extra sorted by codepoint.
    if (codepoint >= 32 && codepoint < 127 && !_ascii.empty()) return &_ascii[codepoint - 32];
    auto it = std::lower_bound(_extra.begin(), _extra.end(), codepoint,
                               [](const Glyph& g, char32_t c) { return g.codepoint < c; });
    if (it != _extra.end() && it->codepoint == codepoint) return &*it;
    // Unknown characters show as the replacement sign rather than vanishing.
    if (codepoint != 0xFFFD) return Find(0xFFFD);
    // Reached only when the replacement sign itself is absent, which also ends the recursion.
    // Callers must expect null.
    return nullptr;
}

float GlText::Kerning(char32_t first, char32_t second) const {
    const std::uint64_t key = FontKernPair::Key(first, second);
    auto it = std::lower_bound(_kerning.begin(), _kerning.end(), key,
                               [](const FontKernPair& p, std::uint64_t k) { return p.pair < k; });
    // The table must be sorted by pair key. A pair that is not listed needs no adjustment.
    return it != _kerning.end() && it->pair == key ? it->adjust : 0.0f;
}

float GlText::LineWidth(std::string_view line) const {
    float w = 0;
    char32_t previous = 0;
    // NextCodepoint moves i forward, so the loop has no step of its own.
    for (std::size_t i = 0; i < line.size();)
        if (const Glyph* g = Find(NextCodepoint(line, i))) {
            // Uses the found glyph's codepoint, so a replaced character kerns as the replacement
            // sign. DrawPass does the same, which keeps measured and drawn widths equal.
            if (previous) w += Kerning(previous, g->codepoint);
            w += g->advance;
            previous = g->codepoint;
        }
    return w;
}

float GlText::MeasureWidth(std::string_view text, float pixelHeight) const {
    float widest = 0;
    std::size_t start = 0;
    // With <=, a trailing newline still yields its empty last line: for "ab\n", start becomes 3,
    // equal to the size, and runs once more.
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
    // Centres the block of lines on y. Three lines with a step of 20 around y = 100 have their
    // middles at 80, 100 and 120.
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
        // Half a capital's height below the line's middle, so capitals sit centred on it: with a
        // cap height of 0.7 at 20 pixels, 7 below.
        float baseline = std::round(lineMiddle + _capHeight * pixelHeight * 0.5f);
        char32_t previous = 0;
        for (std::size_t i = 0; i < line.size();) {
            const Glyph* g = Find(NextCodepoint(line, i));
            if (!g) continue;
            if (previous) penX += Kerning(previous, g->codepoint) * pixelHeight;
            previous = g->codepoint;
            // A blank such as a space pushes no quad but still kerns and advances the pen.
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
    // Checked here as well as in DrawPass, because the threshold below divides by pixelHeight.
    if (pixelHeight <= 0) return;
    // The field reaches kPadding texels out from the glyph at bake size; stay inside it.
    float threshold = std::max(0.08f, 0.5f - outlineWidth / pixelHeight * _distancePerUnit);
    // The wider outline goes first so that the fill covers its inside. A width of 2 at height 40
    // with 4 distance units gives 0.5 - 0.05 * 4 = 0.3.
    DrawPass(text, x, y, pixelHeight, outlineColor, threshold, alignment);
    DrawPass(text, x, y, pixelHeight, color, 0.5f, alignment);
}

} // namespace platform
