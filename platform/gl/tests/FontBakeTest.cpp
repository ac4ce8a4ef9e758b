// The font bake on the CPU: the shipped font's glyphs and kerning, and the errors a broken font
// file gives instead of a game without text.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/content/ResourcesStore.h"
#include "platform/gl/BakedFont.h"
#include "platform/gl/FontBake.h"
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

// The page bakes the font a few glyphs per task (FontBake::Advance): however the work is cut, from
// one piece per call to all at once, the font is the one the threads make, to the last texel.
TEST(FontBakeTest, BakingInSlicesGivesTheSameFontAsBakingAtOnce) {
    BakedFont whole;
    std::string error;
    ASSERT_TRUE(GlText::Bake(ShippedFont(), whole, error)) << error;
    const auto now = std::chrono::steady_clock::now();
    for (auto until : {now - std::chrono::hours(1), now + std::chrono::milliseconds(3), now + std::chrono::hours(1)}) {
        platform::FontBake bake;
        ASSERT_TRUE(bake.Open(ShippedFont(), error)) << error;
        BakedFont sliced;
        int calls = 1;
        while (!bake.Advance(until, sliced)) ++calls;
        // Advance past the end changes nothing.
        EXPECT_TRUE(bake.Advance(until, sliced));
        SCOPED_TRACE(calls);
        if (until < now) {
            EXPECT_GT(calls, 400); // a piece per call: every glyph, then every row
        }
        ASSERT_EQ(sliced.width, whole.width);
        ASSERT_EQ(sliced.height, whole.height);
        EXPECT_TRUE(sliced.pixels == whole.pixels);
        ASSERT_EQ(sliced.ascii.size(), whole.ascii.size());
        ASSERT_EQ(sliced.extra.size(), whole.extra.size());
        for (std::size_t i = 0; i < whole.extra.size(); ++i) {
            EXPECT_EQ(sliced.extra[i].codepoint, whole.extra[i].codepoint);
            EXPECT_EQ(sliced.extra[i].u0, whole.extra[i].u0);
            EXPECT_EQ(sliced.extra[i].advance, whole.extra[i].advance);
        }
        for (std::size_t i = 0; i < whole.ascii.size(); ++i) {
            EXPECT_EQ(sliced.ascii[i].v0, whole.ascii[i].v0);
            EXPECT_EQ(sliced.ascii[i].advance, whole.ascii[i].advance);
        }
        ASSERT_EQ(sliced.kerning.size(), whole.kerning.size());
        for (std::size_t i = 0; i < whole.kerning.size(); ++i) {
            EXPECT_EQ(sliced.kerning[i].pair, whole.kerning[i].pair);
            EXPECT_EQ(sliced.kerning[i].adjust, whole.kerning[i].adjust);
        }
        EXPECT_EQ(sliced.lineHeight, whole.lineHeight);
    }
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
