// The font bake on the CPU: the shipped font's glyphs and kerning, and the errors a broken font
// file gives instead of a game without text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/content/ResourcesStore.h"
#include "platform/gl/BakedFont.h"
#include "platform/gl/GlText.h"

namespace {

using platform::BakedFont;
using platform::FontKernPair;
using platform::GlText;

std::string ShippedFont() { return (engine::ResourcesStore::DefaultContentRoot() / GlText::ContentFontFile).string(); }

float Kern(const BakedFont& font, char32_t a, char32_t b) {
    auto it = std::find_if(font.kerning.begin(), font.kerning.end(),
                           [&](const FontKernPair& p) { return p.pair == FontKernPair::Key(a, b); });
    return it == font.kerning.end() ? 0.0f : it->adjust;
}

TEST(FontBakeTest, TheShippedFontBakesWithItsKerningPairs) {
    BakedFont font;
    std::string error;
    ASSERT_TRUE(GlText::Bake(ShippedFont(), font, error)) << error;
    EXPECT_TRUE(font.ascii['A' - 32].visible);
    // The pairs every label with a capital shows: they close up, by a few hundredths of the size.
    for (auto [a, b] : {std::pair{U'A', U'V'}, {U'T', U'o'}, {U'Y', U'a'}, {U'L', U'T'}}) {
        SCOPED_TRACE((std::string(1, static_cast<char>(a)) + static_cast<char>(b)));
        EXPECT_LT(Kern(font, a, b), -0.01f);
        EXPECT_GT(Kern(font, a, b), -0.3f);
    }
    EXPECT_EQ(Kern(font, U'H', U'H'), 0.0f);
    // The letters of the languages the string tables may bring: Latin Extended-A and Cyrillic.
    for (char32_t c : {U'\u00FC', U'\u0142', U'\u0151', U'\u017E', U'\u0416', U'\u044F', U'\u0457', U'\u0491'}) {
        SCOPED_TRACE(static_cast<int>(c));
        auto glyph = std::find_if(font.extra.begin(), font.extra.end(), [&](const platform::FontGlyph& g) { return g.codepoint == c; });
        ASSERT_NE(glyph, font.extra.end());
        EXPECT_TRUE(glyph->visible);
    }
    // Looked up by binary search while drawing: sorted, each pair once, no zeros kept.
    EXPECT_TRUE(std::is_sorted(font.kerning.begin(), font.kerning.end(),
                               [](const FontKernPair& x, const FontKernPair& y) { return x.pair < y.pair; }));
    EXPECT_EQ(std::adjacent_find(font.kerning.begin(), font.kerning.end(),
                                 [](const FontKernPair& x, const FontKernPair& y) { return x.pair == y.pair; }),
              font.kerning.end());
    EXPECT_EQ(std::count_if(font.kerning.begin(), font.kerning.end(), [](const FontKernPair& p) { return p.adjust == 0; }), 0);
}

TEST(FontBakeTest, AMissingOrBrokenFontFileIsAnErrorNamingIt) {
    const std::filesystem::path broken = std::filesystem::temp_directory_path() / ("quorvane-font-" + std::to_string(::getpid()) + ".ttf");
    std::ofstream(broken) << "not a font at all";
    for (const std::string& path : {std::string("/nonexistent/font.ttf"), broken.string()}) {
        SCOPED_TRACE(path);
        BakedFont font;
        std::string error;
        EXPECT_FALSE(GlText::Bake(path, font, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    std::filesystem::remove(broken);
}

} // namespace
