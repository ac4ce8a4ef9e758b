/*
 * Tests the layer that draws advertisements over the game and decides which input still reaches
 * it. No game runs: a test builds the state by hand, and Frame paints it onto a recording canvas,
 * then puts the pending input through Filter, whose result is what the game would get. Tests paint
 * once before aiming at a control, because they read its rectangle back from the layer. One Input
 * lasts the whole test, so each further batch of presses starts with BeginFrame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/AdOverlayState.h"
#include "engine/input/Input.h"
#include "engine/render/ICanvas2D.h"
#include "session/AdOverlayLayer.h"

using engine::AdOverlayState;
using engine::Input;
using engine::PointerEvent;
using engine::PointerEventType;
using Quorvane::Session::AdOverlayLayer;

namespace {

// A canvas the size of the game's window that keeps the texts it is given.
class TextCanvas final : public engine::ICanvas2D {
public:
    int width() const override { return 720; }
    int height() const override { return 1280; }
    void FillRoundedRect(engine::CanvasRect, float, engine::Color, float) override { ++fills; }
    bool DrawImage(std::string_view, engine::CanvasRect, engine::Color) override { return true; }
    void DrawText(std::string_view text, float, float, float, engine::Color, engine::TextAlignment) override {
        texts.emplace_back(text);
    }
    void DrawTextOutlined(std::string_view text, float, float, float, engine::Color, engine::Color, float,
                          engine::TextAlignment) override {
        // Outlined and plain texts go into the same list, so the tests do not depend on which of
        // the two the layer uses.
        texts.emplace_back(text);
    }
    // An invented width of half the pixel height per character, which needs no font: "OPEN" at
    // height 20 measures 4 * 20 * 0.5 = 40.
    float MeasureText(std::string_view text, float pixelHeight) const override {
        return static_cast<float>(text.size()) * pixelHeight * 0.5f;
    }
    bool SpriteSize(std::string_view, int&, int&) const override { return false; }

    // Matches a whole drawn text and is case-sensitive, so "Rewarded advertisement" does not pass
    // for "Advertisement", nor "10" for "0".
    bool Shows(const std::string& text) const {
        for (const auto& t : texts)
            if (t == text) return true;
        return false;
    }
    std::vector<std::string> texts;
    int fills = 0;
};

class AdOverlayLayerTest : public ::testing::Test {
protected:
    // Draws the state, then gives the layer one frame of input and counts close presses.
    const Input& Frame(const AdOverlayState& s) {
        // A new canvas each time, so the texts and fills tell only of the state painted last.
        canvas = TextCanvas{};
        layer.Paint(s, canvas);
        // The answer is a reference and may be the fixture's own input, so tests read it before
        // they change the input or call Frame again.
        return layer.Filter(
            input, s,
            [this] {
                ++closes;
                return true;
            },
            [this](const std::string& link) { opened.push_back(link); });
    }
    // One press is three events at the same spot, in the order down, up, click. The layer may
    // treat them differently, as the banner tests show.
    void Press(float x, float y) {
        input.PushPointer({PointerEventType::Down, x, y, 0});
        input.PushPointer({PointerEventType::Up, x, y, 0});
        input.PushPointer({PointerEventType::Click, x, y, 0});
    }
    static AdOverlayState FullScreen(double secondsLeft, bool closeShown) {
        AdOverlayState s;
        s.fullScreenShowing = true;
        s.secondsLeft = secondsLeft;
        s.closeShown = closeShown;
        return s;
    }

    AdOverlayLayer layer;
    TextCanvas canvas;
    Input input;
    int closes = 0;
    std::vector<std::string> opened;
};

TEST_F(AdOverlayLayerTest, WithNothingShownTheGameGetsItsInputAsItCameAndNothingIsDrawn) {
    Press(360, 640);
    input.PushKey("space");
    const Input& passed = Frame(AdOverlayState{});
    // Compares addresses: the very same object has to come back, not an equal copy.
    EXPECT_EQ(&passed, &input);
    EXPECT_EQ(canvas.fills, 0);
    EXPECT_TRUE(canvas.texts.empty());
    // A width of 0 stands for a control that is not on the screen.
    EXPECT_EQ(layer.closeRect().width, 0);
}

TEST_F(AdOverlayLayerTest, AFullScreenAdvertisementSaysWhatItIsAndCountsDownInWholeSecondsRoundedUp) {
    struct Row {
        double secondsLeft;
        const char* shown;
    };
    // 4.2 rounds up to 5, a whole 3.0 stays 3, and 0.01 still shows 1, so the count does not reach
    // 0 while time is left.
    for (Row row : {Row{4.2, "5"}, Row{3.0, "3"}, Row{0.01, "1"}}) {
        Frame(FullScreen(row.secondsLeft, false));
        EXPECT_TRUE(canvas.Shows("Advertisement")) << row.secondsLeft;
        EXPECT_TRUE(canvas.Shows(row.shown)) << row.secondsLeft;
    }
    // Run out: no number left, and a rewarded one says whether it paid.
    AdOverlayState done = FullScreen(0, true);
    done.format = engine::AdFormat::Rewarded;
    done.rewardGranted = true;
    Frame(done);
    EXPECT_TRUE(canvas.Shows("Rewarded advertisement"));
    EXPECT_TRUE(canvas.Shows("Reward earned!"));
    EXPECT_FALSE(canvas.Shows("0"));
}

TEST_F(AdOverlayLayerTest, WhileAFullScreenAdvertisementShowsEveryPressAndKeyIsSwallowed) {
    Frame(FullScreen(3, false));  // what the player sees before pressing
    Press(360, 640);
    Press(650, 60);  // where the close control will be: not there yet
    input.PushKey("space");
    input.PushKey("escape");
    const Input& passed = Frame(FullScreen(3, false));
    EXPECT_TRUE(passed.pointerEvents().empty());
    EXPECT_TRUE(passed.keyEvents().empty());
    // Escape was among the swallowed keys, so it does not close either while closeShown is false.
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(layer.closeRect().width, 0);
}

TEST_F(AdOverlayLayerTest, TheCloseControlClosesOnAClickOnItOrOnEscapeAndNowhereElse) {
    const AdOverlayState closable = FullScreen(0, true);
    Frame(closable);
    const engine::CanvasRect close = layer.closeRect();
    ASSERT_GT(close.width, 0);
    // Inside the window, not cut off, and big enough for a finger.
    EXPECT_GE(close.x, 0);
    EXPECT_LE(close.x + close.width, 720);
    EXPECT_GE(close.width, 64);

    Press(360, 900);
    Frame(closable);
    EXPECT_EQ(closes, 0);

    input.BeginFrame();
    // Aims at the middle of the rectangle the layer reported, so the control can move without
    // breaking this test. The emptied pointer events then show that the closing press does not
    // reach the game as well.
    Press(close.x + close.width * 0.5f, close.y + close.height * 0.5f);
    EXPECT_TRUE(Frame(closable).pointerEvents().empty());
    EXPECT_EQ(closes, 1);

    // Drops the press just handled. Left in, its click would count again together with escape and
    // closes would be 3.
    input.BeginFrame();
    input.PushKey("escape");
    EXPECT_TRUE(Frame(closable).keyEvents().empty());
    EXPECT_EQ(closes, 2);
}

TEST_F(AdOverlayLayerTest, PressesOnTheBannerStayWithItTheRestOfTheScreenPlaysOn) {
    AdOverlayState banner;
    banner.bannerShown = true;
    // A share of the canvas height: 0.07 * 1280 = 89.6, so the strip runs from about y 1190.4 to
    // 1280. The press at 1260 below falls on it and the one at 600 does not.
    banner.bannerHeight = 0.07f;
    Frame(banner);
    const engine::CanvasRect strip = layer.bannerRect();
    EXPECT_NEAR(strip.height, 0.07f * 1280, 1.0f);
    EXPECT_NEAR(strip.y + strip.height, 1280, 0.5f);
    EXPECT_TRUE(canvas.Shows("Advertisement"));

    input.BeginFrame();
    input.SetCanvasSize(720, 1280);
    Press(360, 1260);  // on the banner
    Press(360, 600);   // on the game
    input.PushKey("space");
    const Input& passed = Frame(banner);
    std::vector<PointerEventType> types;
    for (const PointerEvent& e : passed.pointerEvents()) types.push_back(e.type);
    // The banner keeps its press and click; the release still goes, so a press the game saw
    // begin is seen to end.
    EXPECT_EQ(types, (std::vector<PointerEventType>{PointerEventType::Up, PointerEventType::Down, PointerEventType::Up,
                                                    PointerEventType::Click}));
    // Of the six events pushed, the banner's down and click are gone. Index 0 is the banner's
    // release, and index 1 is the down on the game, with its position unchanged.
    EXPECT_EQ(passed.pointerEvents()[1].y, 600);
    ASSERT_EQ(passed.keyEvents().size(), 1u);
    // The canvas size set on the input has to come through the filter along with the events.
    EXPECT_EQ(passed.canvasWidth(), 720);
}

// The banner's OPEN button opens the banner's link; a press anywhere else on the strip opens nothing.
TEST_F(AdOverlayLayerTest, TheBannersOpenButtonOpensItsLinkAndOnlyIt) {
    AdOverlayState banner;
    banner.bannerShown = true;
    banner.bannerHeight = 0.07f;
    banner.bannerLink = "https://example.com/ad";
    Frame(banner);
    const engine::CanvasRect open = layer.openRect();
    ASSERT_GT(open.width, 0);
    EXPECT_TRUE(canvas.Shows("OPEN"));

    input.BeginFrame();
    Press(100, 1260);  // on the strip, not the button
    Frame(banner);
    EXPECT_TRUE(opened.empty());

    input.BeginFrame();
    Press(open.x + open.width * 0.5f, open.y + open.height * 0.5f);
    const Input& passed = Frame(banner);
    // The link is opened once for the whole press, although the press is three events on the
    // button.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/ad"}));
    for (const PointerEvent& e : passed.pointerEvents()) EXPECT_EQ(e.type, PointerEventType::Up) << "the press stays with the banner";

    input.BeginFrame();
    // An empty state has to clear the button's rectangle. One left over from the banner could
    // still catch presses meant for the game.
    Frame(AdOverlayState{});
    EXPECT_EQ(layer.openRect().width, 0) << "no banner, no button";
}

} // namespace
