/*
 * Builds single screens, number labels and the start fade on a bare canvas, then drives them by
 * posting event records and ticking the scene. Posts are handled before Post returns, so most
 * checks follow a post directly; frames are needed only for set-up and for the fade. The fade
 * tests read the fixture's list of posts to see when the run starts and in which order the records
 * go out.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/InfoPanelEventData.h"
#include "game/core/events/ShowBestScoreUIEventData.h"
#include "game/core/events/ShowCoinsUIEventData.h"
#include "game/core/events/ShowScoreUIEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/links/VisualLink.h"
#include "game/ui/Coins.h"
#include "game/ui/InfoPanelScreen.h"
#include "game/ui/LoadScreen.h"
#include "game/ui/Score.h"
#include "game/ui/ScoreBest.h"
#include "game/ui/StartGameFadeScreen.h"
#include "tests/game/UiGameFixture.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using namespace Quorvane::UI;
using Lines = std::vector<std::string>;

namespace {

class UiScreenLayerTest : public uigametest::UiGameFixture {
protected:
    // A screen object with its visual root one level down, as the screens are authored.
    template <class Screen> Screen* MakeScreen(const std::string& name) {
        // The order matters: the screen looks for its VisualLink while it is being added, so the
        // marked child has to exist before AddComponent<Screen>.
        auto* go = scene.CreateGameObject(name, &canvasObject->transform());
        auto* visual = Widget(name + "Visual", go);
        visual->AddComponent<Links::VisualLink>();
        return go->AddComponent<Screen>();
    }
};

TEST_F(UiScreenLayerTest, ScreensStartClosedAndEachRecordFlipsThem) {
    auto* panel = MakeScreen<InfoPanelScreen>("InfoPanel");
    ASSERT_NE(panel->VisualUI(), nullptr);
    EXPECT_EQ(panel->VisualUI()->name(), "InfoPanelVisual");
    EXPECT_TRUE(panel->IsOpen()) << "open until its set-up before the first frame";
    scene.Tick(0.02f);
    EXPECT_FALSE(panel->IsOpen());
    // The record carries no open or closed state, so each one flips the screen: closed to open
    // here, and back to closed with the next.
    Post(InfoPanelEventData{});
    EXPECT_TRUE(panel->IsOpen());
    Post(InfoPanelEventData{});
    EXPECT_FALSE(panel->IsOpen()) << "two records in a row leave the screen as it was";
}

TEST_F(UiScreenLayerTest, LoadScreenStaysUpUntilTheFirstRunAndNeverReturns) {
    auto* load = MakeScreen<LoadScreen>("LoadScreen");
    scene.Tick(0.02f);
    // Unlike the info panel, this screen is still open after its first frame.
    EXPECT_TRUE(load->IsOpen());
    Post(StartGameFadeScreenEventData{});
    EXPECT_FALSE(load->IsOpen());
    // A repeat of the same record does not flip the screen back to open.
    Post(StartGameFadeScreenEventData{});
    EXPECT_FALSE(load->IsOpen());
}

TEST_F(UiScreenLayerTest, VisualRootIsTheFirstActiveMarkedObject) {
    auto* go = scene.CreateGameObject("Screen", &canvasObject->transform());
    auto* hidden = Widget("Hidden", go);
    hidden->AddComponent<Links::VisualLink>();
    // The hidden object comes first among the children and carries the mark too, so only its
    // inactive state can make the search pass it over.
    hidden->SetActive(false);
    auto* shown = Widget("Shown", go);
    shown->AddComponent<Links::VisualLink>();
    EXPECT_EQ(go->AddComponent<InfoPanelScreen>()->VisualUI(), shown);
}

TEST_F(UiScreenLayerTest, ScreenWithoutVisualRootWarnsAndIgnoresItsRecords) {
    auto* go = scene.CreateGameObject("Bare", &canvasObject->transform());
    auto* bare = go->AddComponent<InfoPanelScreen>();
    // The warning is there before any frame has run, since the search happens on AddComponent.
    EXPECT_EQ(warnings, (Lines{"the screen 'Bare' has no visual root (VisualLink)"}));
    scene.Tick(0.02f);
    Post(InfoPanelEventData{});
    EXPECT_FALSE(bare->IsOpen());
    // The record leaves the screen's own object active as well; opening and closing concern the
    // visual root, not the object that holds the component.
    EXPECT_TRUE(go->activeSelf());
}

class UiLabelTest : public uigametest::UiGameFixture {};

TEST_F(UiLabelTest, LabelsShowTheirRecordsNumber) {
    // The placeholder is no number, so a label that wrote anything before its first record would
    // show up.
    auto label = [&](const std::string& name) {
        auto* go = Widget(name);
        go->AddComponent<engine::Text>()->SetText("--");
        return go->GetComponent<engine::Text>();
    };
    engine::Text* coins = label("Coins");
    coins->gameObject().AddComponent<Coins>();
    engine::Text* score = label("Score");
    score->gameObject().AddComponent<Score>();
    engine::Text* best = label("ScoreBest");
    best->gameObject().AddComponent<ScoreBest>();
    EXPECT_EQ(coins->text(), "--") << "authored text until the first record";

    // Subscribed on creation: no frame is needed before the first record lands.
    Post(ShowCoinsUIEventData(1234));
    Post(ShowScoreUIEventData(7));
    Post(ShowBestScoreUIEventData(42));
    EXPECT_EQ(coins->text(), "1234");
    EXPECT_EQ(score->text(), "7");
    EXPECT_EQ(best->text(), "42");

    // The rows cover the sign, zero, a value long enough for digit grouping (none is wanted) and
    // the lowest int32_t, whose magnitude does not fit in a positive int32_t.
    struct Row { int32_t value; const char* shown; };
    for (Row row : {Row{-5, "-5"}, Row{0, "0"}, Row{1000000, "1000000"}, Row{INT32_MIN, "-2147483648"}}) {
        Post(ShowCoinsUIEventData(row.value));
        EXPECT_EQ(coins->text(), row.shown);
    }
    EXPECT_EQ(score->text(), "7") << "each label reads its own record only";
}

class UiStartFadeTest : public uigametest::UiGameFixture {
protected:
    // The fade is added after its Flash child exists, and one frame then runs its set-up, which
    // hides the image. The input stage is installed last and posts the start record inside a later
    // Tick once postNow is set.
    void SetUp() override {
        UiGameFixture::SetUp();
        auto* go = scene.CreateGameObject("StartFade", &canvasObject->transform());
        auto* flash = Widget("Flash", go, {0.5f, 0.5f}, {720, 1280});
        image = flash->GetComponent<engine::Image>();
        fade = go->AddComponent<StartGameFadeScreen>();
        scene.Tick(1 / 60.0f);
        // The run is asked for from inside a frame, as a click would.
        scene.inputStage = [this] {
            if (postNow) Post(StartGameFadeScreenEventData{});
            // Cleared in the same frame, so one request gives one post however many frames follow.
            postNow = false;
        };
    }
    // Frames from the one in which the run is asked for to the one that starts it.
    int FramesToStart(float dt) {
        // The caller has to empty posts first: a StartGameEventData left from an earlier run would
        // end the wait at once.
        postNow = true;
        return TickUntil(dt, [&] { return Count("StartGameEventData") > 0; });
    }

    StartGameFadeScreen* fade = nullptr;
    engine::Image* image = nullptr;
    bool postNow = false;
};

// The rows fit an alpha that loses a share of 2.5 * dt each frame until it is 0.1 or less. At 1/60
// s the factor is 0.9583, which needs 55 steps; at 1/30 s it is 0.9167, which needs 27. For the
// 0.4 s row, cut to 1/3 s, alpha goes from 1 to 0.17 and then 0.03, so two frames. The length
// therefore depends slightly on the frame rate.
TEST_F(UiStartFadeTest, FadeLastsFiftyFiveFramesAtSixtyAndTwentySevenAtThirty) {
    struct Row { float dt; int frames; };
    // A frame longer than 1/3 s is cut to 1/3 s by the frame loop (factor 0.83, alpha 0.17), so even
    // a stall leaves the fade one more frame.
    for (Row row : {Row{1 / 60.0f, 55}, Row{1 / 30.0f, 27}, Row{0.4f, 2}}) {
        posts.clear();
        EXPECT_EQ(FramesToStart(row.dt), row.frames) << row.dt;
    }
}

TEST_F(UiStartFadeTest, CoversAtOnceThenClearsAndStartsTheRun) {
    EXPECT_FALSE(image->IsEnabled()) << "hidden after set-up";
    Post(StartGameFadeScreenEventData{});
    EXPECT_TRUE(image->IsEnabled());
    EXPECT_EQ(image->color(), engine::Color::White()) << "white within the post itself";
    // The settings button is held off from the moment the fade begins, so the pause panel cannot
    // be opened through it during the fade.
    EXPECT_EQ(posts, (Lines{"StartGameFadeScreenEventData", R"(SettingButtonInteractiveEventData {"status":"Disable"})"}));
    scene.Tick(1 / 60.0f);
    // One frame at 1/60 s takes only about 4 percent off the alpha, which is why it must lie
    // between 0.9 and 1.
    EXPECT_LT(image->color().a, 1);
    EXPECT_GT(image->color().a, 0.9f);
    TickUntil(1 / 60.0f, [&] { return Count("StartGameEventData") > 0; });
    EXPECT_FALSE(image->IsEnabled());
    // The fade ends on a threshold rather than at zero, so a little alpha remains; disabling the
    // image is what removes the rest.
    EXPECT_LE(image->color().a, 0.1f);
    // The button is released only after StartGameEventData has gone out.
    EXPECT_EQ(posts, (Lines{"StartGameFadeScreenEventData", R"(SettingButtonInteractiveEventData {"status":"Disable"})",
                            "StartGameEventData", R"(SettingButtonInteractiveEventData {"status":"Enable"})"}));
}

TEST_F(UiStartFadeTest, SecondRequestDuringAFadeStartsTheRunTwice) {
    Post(StartGameFadeScreenEventData{});
    // Twenty frames are well short of the 55 a fade takes, so the first one is still running when
    // the second is asked for.
    for (int i = 0; i < 20; ++i) scene.Tick(1 / 60.0f);
    Post(StartGameFadeScreenEventData{});
    EXPECT_EQ(image->color(), engine::Color::White()) << "the second fade starts white again";
    for (int i = 0; i < 200; ++i) scene.Tick(1 / 60.0f);
    // The second request does not cancel the first: both routines run to their end and each starts
    // the run. 200 frames leave ample time for both, and no routine may be left over.
    EXPECT_EQ(Count("StartGameEventData"), 2);
    EXPECT_EQ(scene.RoutineCount(), 0);
}

TEST_F(UiStartFadeTest, StandsStillWhileTheGameIsPaused) {
    Post(StartGameFadeScreenEventData{});
    engine::Time::timeScale = 0;
    // A hundred frames would be enough for a whole fade at this rate, so a fade that ignored
    // timeScale would have started the run by now.
    for (int i = 0; i < 100; ++i) scene.Tick(1 / 60.0f);
    EXPECT_EQ(Count("StartGameEventData"), 0);
    EXPECT_EQ(image->color(), engine::Color::White());
    engine::Time::timeScale = 1;
    EXPECT_GT(TickUntil(1 / 60.0f, [&] { return Count("StartGameEventData") > 0; }), 0);
}

} // namespace
