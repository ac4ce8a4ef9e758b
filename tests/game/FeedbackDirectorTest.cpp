/*
 * Feeds game records to FX::FeedbackDirector by hand and checks what the player would see: the
 * "NEW BEST!" headline, the counting purse and the thinning of clouds. Records go in through
 * Observe, time is set on the engine's static clock, and the result is read back from a recording
 * canvas or a draw list. No frame loop runs, so the order of See and At calls in a test is the
 * whole timeline. The last two tests need no director object: they call its static cloud functions
 * and the hiding list of ViewEffects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/ICanvas2D.h"
#include "engine/render/ViewEffects.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/EventBus.h"
#include "game/core/EventHolder.h"
#include "game/core/events/CoinEventData.h"
#include "game/core/events/ShowBestScoreUIEventData.h"
#include "game/core/events/ShowCoinsUIEventData.h"
#include "game/core/events/ShowScoreUIEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "engine/ui/UiDrawList.h"
#include "game/fx/FeedbackDirector.h"
#include "game/ui/Coins.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;

namespace {

// Keeps the strings of both text calls in drawing order and throws away position, size and colour.
// Shapes and images are accepted and ignored, so a test sees nothing but the words.
class Headlines final : public engine::ICanvas2D {
public:
    std::vector<std::string> words;
    int width() const override { return 720; }
    int height() const override { return 1280; }
    void FillRoundedRect(engine::CanvasRect, float, engine::Color, float) override {}
    bool DrawImage(std::string_view, engine::CanvasRect, engine::Color) override { return true; }
    void DrawText(std::string_view t, float, float, float, engine::Color, engine::TextAlignment) override { words.emplace_back(t); }
    void DrawTextOutlined(std::string_view t, float, float, float, engine::Color, engine::Color, float, engine::TextAlignment) override {
        words.emplace_back(t);
    }
    float MeasureText(std::string_view, float) const override { return 0; }
    bool SpriteSize(std::string_view, int&, int&) const override { return false; }
};

// The feedback fed records by hand, on a scene that holds nothing but the purse's label.
class FeedbackDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* label = scene.CreateGameObject("Coins");
        text = label->AddComponent<engine::Text>();
        label->AddComponent<UI::Coins>();
    }
    // Hands the record straight to the director, with no bus in between. For coins the director
    // observes first and the label changes second, so during Observe the label still holds the old
    // number.
    template <class T>
    void See(T record) {
        EventHolder<T> holder(std::move(record));
        director.Observe(holder);
        // The label listens to the bus as the game's would.
        if constexpr (std::is_same_v<T, ShowCoinsUIEventData>) text->SetNumber(holder.Record().coins);
    }
    void At(double seconds) { engine::Time::time = seconds; }
    // A fresh canvas per call keeps words of an earlier paint out of the answer. The match is on
    // the exact string, so a headline with other wording counts as not shown.
    bool SaysNewBest() {
        Headlines canvas;
        director.Paint(canvas);
        for (const auto& w : canvas.words)
            if (w == "NEW BEST!") return true;
        return false;
    }
    // The number the purse shows in the interface's draw list, dressed by the feedback.
    std::string PurseWhilePainted() {
        // The label writes its draw command first, then Dress may change the text inside the list.
        // An empty list gives an empty string, which std::stoi in the callers would throw on.
        engine::UiDrawList list;
        text->AppendDrawCommands({0, 0, 200, 80}, 1, list);
        director.Dress(list);
        return list.empty() ? std::string() : std::string(list[0].text);
    }

    // Members are built in this order, and director is constructed from scene, so scene has to
    // stay above it.
    engine::Scene scene;
    engine::Text* text = nullptr;
    FX::FeedbackDirector director{scene};
    testsupport::TestServices services;
};

TEST_F(FeedbackDirectorTest, NewBestShowsOnceARunWhenTheScoreFirstPassesTheBestBefore) {
    See(ShowBestScoreUIEventData(3));
    See(StartGameFadeScreenEventData{});
    See(ShowScoreUIEventData(3));
    EXPECT_FALSE(SaysNewBest()) << "equal is not past";
    // The moment starts at 10, still shows at 11 and is gone at 12, so it must last longer than
    // one second and at most two.
    At(10);
    See(ShowScoreUIEventData(4));
    See(ShowBestScoreUIEventData(4));  // a defeat keeps the new best; the moment stays this run's
    EXPECT_TRUE(SaysNewBest());
    At(11);
    EXPECT_TRUE(SaysNewBest());
    At(12);
    EXPECT_FALSE(SaysNewBest()) << "a short moment";
    // 5 beats both the old best of 3 and the new one of 4, yet the headline was already spent on
    // this run.
    See(ShowScoreUIEventData(5));
    EXPECT_FALSE(SaysNewBest()) << "once a run";

    // That run's defeat kept 5 as the best; the next run must pass it.
    See(ShowBestScoreUIEventData(5));
    At(20);
    // The start record arms the headline again with 5 as the mark to beat: a score of 5 stays
    // silent and 6 shows it.
    See(StartGameFadeScreenEventData{});
    See(ShowScoreUIEventData(5));
    EXPECT_FALSE(SaysNewBest());
    See(ShowScoreUIEventData(6));
    EXPECT_TRUE(SaysNewBest());
}

TEST_F(FeedbackDirectorTest, TheFirstRunEverHasNoBestToPass) {
    // A best of 0 means no best yet, so a score of 1 passes it without a headline.
    See(ShowBestScoreUIEventData(0));
    See(StartGameFadeScreenEventData{});
    See(ShowScoreUIEventData(1));
    EXPECT_FALSE(SaysNewBest());
}

TEST_F(FeedbackDirectorTest, ThePurseCountsUpToCoinsWonAndShowsPricesAtOnce) {
    See(StartGameFadeScreenEventData{});
    // No coin record came before this number, so it appears at once instead of counting up from
    // nothing.
    See(ShowCoinsUIEventData(5));
    EXPECT_EQ(PurseWhilePainted(), "5");
    At(1.0);
    // The win is announced before the new total, 5 + 15 = 20. After 0.01 s the purse must read
    // from 6 to 19, after 0.2 s more than that, and by one second the full 20.
    See(CoinEventData(15));
    See(ShowCoinsUIEventData(20));
    At(1.01);
    const int early = std::stoi(PurseWhilePainted());
    EXPECT_GT(early, 5);
    EXPECT_LT(early, 20);
    // Dress changes the draw list and not the label, so the label reads 20 while the picture is
    // still counting.
    EXPECT_EQ(text->text(), "20") << "the label is left with the game's number";
    At(1.2);
    const int later = std::stoi(PurseWhilePainted());
    EXPECT_GT(later, early);
    At(2);
    EXPECT_EQ(PurseWhilePainted(), "20");

    // A continue paid for shows the smaller purse at once.
    See(CoinEventData(-12));
    See(ShowCoinsUIEventData(8));
    EXPECT_EQ(PurseWhilePainted(), "8");
    // Back at the start screen a purse shown anew counts nothing; a gift of coins counts up.
    See(StartScreenEventData(ObjectStatus::Enable));
    See(ShowCoinsUIEventData(38));
    EXPECT_EQ(PurseWhilePainted(), "38");
    // The gift of 100 takes the purse from 38 to 138. It is still under way 0.3 s later and
    // finished within two seconds.
    At(5);
    See(CoinEventData(100));
    See(ShowCoinsUIEventData(138));
    At(5.3);
    const int gift = std::stoi(PurseWhilePainted());
    EXPECT_GT(gift, 38);
    EXPECT_LT(gift, 138);
    At(7);
    EXPECT_EQ(PurseWhilePainted(), "138");
    EXPECT_EQ(text->text(), "138") << "the scene's label is never written by the feedback";
}

} // namespace

// The clouds thin with height: all of them by day, fewer at sunset and dusk, none at night. A cloud
// hidden at a share stays hidden at every higher one, so climbing never brings one back.
TEST(FeedbackCloudThinningTest, TheShareOfCloudsDrawnFallsWithThePaletteAndNoneShowAtNight) {
    struct Case {
        int32_t storey;
        float drawnShare;
    };
    // Storeys must stay in rising order, because the loop compares each row with the one before
    // it.
    const Case cases[] = {{3, 1.0f}, {30, 1.0f}, {50, 0.65f}, {75, 0.3f}, {100, 0.0f}, {130, 0.0f}};
    // With 4000 ids the tolerance of 0.03 is 120 clouds: at storey 50 the share 0.65 expects 2600
    // drawn and accepts 2480 to 2720.
    constexpr int kClouds = 4000;
    float lowerThinning = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storey);
        const float thinning = FX::FeedbackDirector::CloudThinningOf(FX::FeedbackDirector::PaletteOf(c.storey));
        int drawn = 0;
        for (int id = 1; id <= kClouds; ++id) {
            const bool thinned = FX::FeedbackDirector::CloudThinned(id, thinning);
            if (!thinned) ++drawn;
            // A cloud hidden at the previous, lower row must be hidden here too. ASSERT ends the
            // test at the first cloud that breaks this, instead of printing a failure for
            // thousands of ids.
            if (FX::FeedbackDirector::CloudThinned(id, lowerThinning)) {
                ASSERT_TRUE(thinned) << "cloud " << id;
            }
        }
        EXPECT_NEAR(static_cast<float>(drawn) / kClouds, c.drawnShare, 0.03f);
        lowerThinning = thinning;
    }
}

TEST(FeedbackCloudThinningTest, AHiddenObjectTakesItsChildrenOutOfThePictureAndNothingElse) {
    testsupport::TestServices services;
    engine::Scene scene;
    engine::GameObject* cloud = scene.CreateGameObject("Cloud");
    engine::GameObject* puff = scene.CreateGameObject("Puff");
    puff->transform().SetParent(&cloud->transform());
    engine::GameObject* other = scene.CreateGameObject("Other");
    engine::ViewEffects view;
    // Just the parent goes into the list; the puff must be found hidden through its transform's
    // parent.
    view.hidden[view.hiddenCount++] = cloud;
    EXPECT_TRUE(view.Hides(cloud->transform()));
    EXPECT_TRUE(view.Hides(puff->transform()));
    EXPECT_FALSE(view.Hides(other->transform()));
    // The slot is emptied but hiddenCount stays 1, so an empty slot within the count must hide
    // nothing.
    view.hidden[0].Reset();
    EXPECT_FALSE(view.Hides(puff->transform()));
}
