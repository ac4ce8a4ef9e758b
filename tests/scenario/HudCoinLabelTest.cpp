/*
 * Checks that the coin count shown during a run fits the panel behind it for counts from one to
 * six digits. A coin event is posted, one frame runs, and the interface's draw list is searched
 * for the label, its panel and the score panel. The label's command alone is then painted onto a
 * canvas that measures with the real font and records the text, so the width is judged at the size
 * the painter chose, not the size the command asked for.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb_truetype.h>

#include "engine/render/ICanvas2D.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiPainter.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/ShowCoinsUIEventData.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;

namespace {

// Measures text with the game's own font, as the front ends do, and keeps what is drawn.
class FontCanvas final : public engine::ICanvas2D {
public:
    // The font info keeps pointers into the loaded bytes, so _font must stay unchanged for as long
    // as the canvas measures. A missing or empty file stops at the first test and leaves ready
    // false, which the test asserts before it trusts any width.
    FontCanvas() {
        std::ifstream in(std::string(QUORVANE_SOURCE_DIR) + "/content/fonts/DejaVuSans-Bold.ttf", std::ios::binary);
        _font.assign(std::istreambuf_iterator<char>(in), {});
        ready = !_font.empty() && stbtt_InitFont(&_info, _font.data(), stbtt_GetFontOffsetForIndex(_font.data(), 0));
    }
    struct Drawn {
        std::string text;
        float x, size;
        engine::TextAlignment align;
    };
    std::vector<Drawn> texts;
    bool ready = false;

    int width() const override { return 720; }
    int height() const override { return 1280; }
    void FillRoundedRect(engine::CanvasRect, float, engine::Color, float) override {}
    bool DrawImage(std::string_view, engine::CanvasRect, engine::Color) override { return true; }
    void DrawText(std::string_view text, float x, float, float size, engine::Color, engine::TextAlignment a) override {
        texts.push_back({std::string(text), x, size, a});
    }
    void DrawTextOutlined(std::string_view, float, float, float, engine::Color, engine::Color, float,
                          engine::TextAlignment) override {}
    // Advances and kerning are summed in the font's own units and scaled once at the end. Each
    // byte is taken as one code point, which holds for the digits measured here; previous is 0
    // before the first character, so no kerning is added there.
    float MeasureText(std::string_view text, float pixelHeight) const override {
        int units = 0, previous = 0;
        for (unsigned char c : text) {
            int advance = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&_info, c, &advance, &lsb);
            if (previous) units += stbtt_GetCodepointKernAdvance(&_info, previous, c);
            units += advance;
            previous = c;
        }
        return static_cast<float>(units) * stbtt_ScaleForPixelHeight(&_info, pixelHeight);
    }
    bool SpriteSize(std::string_view, int&, int&) const override { return false; }

private:
    std::vector<unsigned char> _font;
    stbtt_fontinfo _info{};
};

class HudCoinLabelTest : public uiscenario::UiScenarioFixture {};

// The purse in a run holds up to six digits inside its pill, left of the score, at full size while
// it can and never below a readable size.
TEST_F(HudCoinLabelTest, TheCoinCountFitsItsPillUpToSixDigits) {
    Launch();
    StartFirstRun();
    const int label = scene().Find("CoinsValue", true)->GetInstanceID();
    const int pill = scene().Find("CoinsPanel", true)->GetInstanceID();
    const int score = scene().Find("ScorePanel", true)->GetInstanceID();
    for (const int coins : {0, 7, 999, 20000, 99999, 999999}) {
        SCOPED_TRACE(coins);
        EventBusSystem::Post(EventBusSystem::ShowCoinsUIEventData(coins));
        Frames(1);
        engine::UiDrawList list;
        app->session().ui().BuildDrawList(list);
        // These point into list, which therefore must not change while they are used; the label is
        // copied into a second list for painting.
        const engine::UiDrawCommand* text = nullptr;
        const engine::UiDrawCommand* back = nullptr;
        const engine::UiDrawCommand* scoreBack = nullptr;
        for (const auto& c : list.commands()) {
            if (c.objectId == label && c.kind == engine::UiDrawKind::Text) text = &c;
            if (c.objectId == pill) back = &c;
            if (c.objectId == score) scoreBack = &c;
        }
        ASSERT_NE(text, nullptr);
        ASSERT_NE(back, nullptr);
        FontCanvas canvas;
        ASSERT_TRUE(canvas.ready);
        engine::UiDrawList one;
        one.Add(*text);
        engine::UiPainter::Paint(one, canvas);
        ASSERT_EQ(canvas.texts.size(), 1u);
        const auto& drawn = canvas.texts[0];
        EXPECT_EQ(drawn.text, std::to_string(coins));
        // The drawn x is taken as the text's left edge, so adding the measured width gives its
        // right edge.
        const float right = drawn.x + canvas.MeasureText(drawn.text, drawn.size);
        EXPECT_LE(right, back->rect.xMax() - 8) << "the digits stay inside the pill's rounded end";
        ASSERT_NE(scoreBack, nullptr);
        EXPECT_LT(back->rect.xMax(), scoreBack->rect.x) << "the pill keeps clear of the score";
        EXPECT_GE(drawn.size, 26.0f) << "still readable";
        // Of the counts tried, 0, 7 and 999 must keep the command's font size; from 20000 up the
        // painter may shrink the text, but not below 26.
        if (coins < 1000) {
            EXPECT_FLOAT_EQ(drawn.size, text->fontSize) << "a short count is drawn at full size";
        }
    }
}

} // namespace
