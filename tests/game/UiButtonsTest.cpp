/*
 * Clicks buttons and a full-size input area through the UI event system and checks what they post
 * and when. An animated button sounds at once but acts only after a dip that advances with the
 * physics steps, so its tests count steps; the plain buttons and the input area answer within the
 * click itself. The bus observer fills posts with every record, including those a test sends
 * itself, so tests clear it where only a click's own results should count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/InputAreaActivityEventData.h"
#include "game/ui/AnimationButton.h"
#include "game/ui/CheatButton.h"
#include "game/ui/ConfirmTapButtton.h"
#include "game/ui/InputAreaHandler.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/StartButton.h"
#include "tests/game/UiGameFixture.h"

using namespace Quorvane;
using namespace Quorvane::UI;
using Lines = std::vector<std::string>;
using uigametest::kClick;

namespace {

// Counts its actions and notes the physics step each came on.
class CountingButton final : public AnimationButton {
public:
    // The step is read inside the action because a tick of 1/30 can run two steps of 0.02, and a
    // count read after the tick could be one too high.
    void ButtonAction() override { actedOnSteps.push_back(scene().FixedStepCount()); }
    std::vector<long long> actedOnSteps;
};

class UiAnimationButtonTest : public uigametest::UiGameFixture {
protected:
    void SetUp() override {
        UiGameFixture::SetUp();
        object = Widget("PlayButton");
        button = object->AddComponent<CountingButton>();
        scene.Tick(0.02f);  // past the start hooks and the first physics step
    }
    float ScaleY() const { return object->transform().localScale().y; }

    engine::GameObject* object = nullptr;
    CountingButton* button = nullptr;
};

// Factor 15 x 0.02 = 0.3 per physics step: 8 steps down to 0.85, 5 back up to 1, the action on
// the 13th step after the click, whatever the frame rate.
TEST_F(UiAnimationButtonTest, ActsOnTheThirteenthPhysicsStepAfterTheClick) {
    // A tick of 0.02 runs one physics step, one of 1/60 sometimes none, and one of 1/30 one or
    // two. The same step number for all three shows that the dip does not advance per frame.
    for (float dt : {0.02f, 1 / 60.0f, 1 / 30.0f}) {
        posts.clear();
        button->actedOnSteps.clear();
        long long clickStep = scene.FixedStepCount();
        ASSERT_TRUE(events.ClickObject("PlayButton"));
        EXPECT_EQ(posts, (Lines{kClick})) << "the click sound comes at once";
        EXPECT_TRUE(button->IsAnimating());
        ASSERT_GT(TickUntil(dt, [&] { return !button->actedOnSteps.empty(); }), 0) << dt;
        EXPECT_EQ(button->actedOnSteps, (std::vector<long long>{clickStep + 13})) << dt;
        EXPECT_EQ(object->transform().localScale(), engine::Vector3::One());
        EXPECT_FALSE(button->IsAnimating());
    }
}

TEST_F(UiAnimationButtonTest, ShrinksForEightStepsThenRecovers) {
    events.ClickObject("PlayButton");
    std::vector<float> scales;
    for (int step = 1; step <= 13; ++step) {
        scene.Tick(0.02f);
        scales.push_back(ScaleY());
    }
    // Each step closes 0.3 of the gap. Going down, seven steps leave 0.15 x 0.7^7 = 0.012, a scale
    // of 0.862; the eighth would give 0.859 and lands on 0.85 instead. Going up, four steps leave
    // 0.15 x 0.7^4 = 0.036, a scale of 0.964, and the fifth lands on 1.
    for (int i = 0; i < 7; ++i) EXPECT_GT(scales[i], 0.86f) << "step " << i + 1;
    EXPECT_FLOAT_EQ(scales[7], 0.85f);  // step 8 snaps to the pressed scale
    for (int i = 8; i < 12; ++i) EXPECT_LT(scales[i], 0.97f) << "step " << i + 1;
    EXPECT_FLOAT_EQ(scales[12], 1);
    EXPECT_EQ(button->actedOnSteps.size(), 1u);
}

TEST_F(UiAnimationButtonTest, ClicksDuringTheAnimationAreDropped) {
    events.ClickObject("PlayButton");
    scene.Tick(0.02f);
    // The dip is one step in, so this click finds the button animating. It must neither sound nor
    // lead to a second action.
    events.ClickObject("PlayButton");
    for (int i = 0; i < 20; ++i) scene.Tick(0.02f);
    EXPECT_EQ(Count(kClick), 1);
    EXPECT_EQ(button->actedOnSteps.size(), 1u);
}

TEST_F(UiAnimationButtonTest, PlainAnimationButtonStillSoundsAndDips) {
    // ButtonAction is not overridden here, so the click sound stays the only record even after all
    // 13 steps. The anchor keeps this widget off the PlayButton that SetUp has already made.
    auto* plain = Widget("Plain", nullptr, {0.5f, 0.1f})->AddComponent<AnimationButton>();
    scene.Tick(0.02f);
    events.ClickObject("Plain");
    scene.Tick(0.02f);
    EXPECT_LT(plain->transform().localScale().y, 1);
    for (int i = 0; i < 12; ++i) scene.Tick(0.02f);
    EXPECT_FALSE(plain->IsAnimating());
    EXPECT_EQ(posts, (Lines{kClick}));
}

// Hidden halfway through its dip, the button comes back at rest and clickable instead of stuck
// shrunk with its animation flag on.
TEST_F(UiAnimationButtonTest, HiddenMidAnimationComesBackAtRestAndClickable) {
    events.ClickObject("PlayButton");
    for (int i = 0; i < 5; ++i) scene.Tick(0.02f);
    // The scale has to be back at 1 as soon as SetActive returns, with no tick in between.
    object->SetActive(false);
    EXPECT_EQ(object->transform().localScale(), engine::Vector3::One());
    // Eight of the 13 steps were left, so 20 are more than enough for the action to come if hiding
    // had merely paused or ignored the run.
    for (int i = 0; i < 20; ++i) scene.Tick(0.02f);
    EXPECT_TRUE(button->actedOnSteps.empty());
    object->SetActive(true);
    // The new click needs the full 13 steps again, not the 8 that were left over.
    long long clickStep = scene.FixedStepCount();
    ASSERT_TRUE(events.ClickObject("PlayButton"));
    TickUntil(0.02f, [&] { return !button->actedOnSteps.empty(); }, 30);
    EXPECT_EQ(button->actedOnSteps, (std::vector<long long>{clickStep + 13}));
}

class UiSimpleButtonsTest : public uigametest::UiGameFixture {};

TEST_F(UiSimpleButtonsTest, EachButtonPostsItsRecords) {
    Widget("Simple", nullptr, {0.5f, 0.1f})->AddComponent<SimpleButton>();
    Widget("StartButton", nullptr, {0.5f, 0.3f})->AddComponent<StartButton>();
    Widget("ConfirmTapButton", nullptr, {0.5f, 0.5f})->AddComponent<ConfirmTapButtton>();
    struct Row { const char* name; Lines posts; };
    const Row rows[] = {
        {"Simple", {kClick}},
        {"StartButton", {"StartGameFadeScreenEventData", "InfoPanelEventData"}},
        {"ConfirmTapButton", {"NoCoinPopupEventData"}},
    };
    for (const Row& row : rows) {
        // Each row is compared with the complete list, so a record left from the row before would
        // make it fail.
        posts.clear();
        EXPECT_TRUE(events.ClickObject(row.name));
        EXPECT_EQ(posts, row.posts) << row.name;
    }
}

TEST_F(UiSimpleButtonsTest, CheatButtonPaysEveryClickInDebugBuildsAndIsAbsentOtherwise) {
    auto* object = Widget("CheatButton");
    object->AddComponent<CheatButton>();
    // Available is a compile-time constant, so a build runs just one of the branches. Both must
    // still compile, since this is not a template.
    if constexpr (CheatButton::Available) {
        // No tick runs between the clicks, so each has to pay at once; a button with a dip would
        // drop the second and third.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(events.ClickObject("CheatButton"));
        EXPECT_EQ(posts, (Lines(3, R"(CoinEventData {"value":250})")));
        EXPECT_EQ(object->transform().localScale(), engine::Vector3::One());
    } else {
        // The click has to fail even before the first tick, and after that tick the object itself
        // is gone.
        EXPECT_FALSE(events.ClickObject("CheatButton"));
        scene.Tick(0.02f);
        EXPECT_EQ(scene.Find("CheatButton", true), nullptr);
        EXPECT_TRUE(posts.empty());
    }
}

class UiInputAreaTest : public uigametest::UiGameFixture {
protected:
    void SetUp() override {
        UiGameFixture::SetUp();
        // The area measures 720 x 1280, so its middle is the point (360, 640) that the tests below
        // click.
        area = Widget("InputArea", nullptr, {0.5f, 0.5f}, {720, 1280});
        handler = area->AddComponent<InputAreaHandler>();
        scene.Tick(0.02f);  // subscribes before its first frame
    }
    engine::GameObject* area = nullptr;
    InputAreaHandler* handler = nullptr;
};

TEST_F(UiInputAreaTest, IsInvisibleButCatchesPresses) {
    EXPECT_EQ(area->GetComponent<engine::Image>()->color(), engine::Color::Clear());
    events.PointerDown({100, 900});
    EXPECT_EQ(posts, (Lines{"TapEventData"}));
    events.PointerUp({100, 900});
    EXPECT_EQ(posts.size(), 1u) << "the release is no second tap";
    // A script can tap it by name.
    EXPECT_TRUE(events.ClickObject("InputArea"));
    EXPECT_EQ(posts.size(), 2u);
    // Calls the handler directly, so the switch works without a record on the bus. The single
    // warning below also shows that the earlier presses raised none.
    handler->InputAreaActivity(EventBusSystem::InputAreaActivityEventData(ObjectStatus::Disable));
    EXPECT_FALSE(events.ClickObject("InputArea"));
    EXPECT_EQ(warnings, (Lines{"click InputArea refused: its image is switched off"}));
}

TEST_F(UiInputAreaTest, NoTapWhileTheTimeScaleIsZero) {
    struct Row { float timeScale; bool taps; };
    // Only a time scale of exactly zero stops taps: at 1e-6 the game hardly moves and a press
    // still counts.
    for (Row row : {Row{1, true}, Row{0.5f, true}, Row{0, false}, Row{1e-6f, true}}) {
        posts.clear();
        engine::Time::timeScale = row.timeScale;
        events.Click({360, 640});
        EXPECT_EQ(posts, row.taps ? Lines{"TapEventData"} : Lines{}) << row.timeScale;
    }
    // A press dropped at time scale 0 is not remembered for later.
    engine::Time::timeScale = 1;
    posts.clear();
    scene.Tick(0.02f);
    EXPECT_TRUE(posts.empty());
}

TEST_F(UiInputAreaTest, SwitchedOffAndOnByItsRecord) {
    using EventBusSystem::InputAreaActivityEventData;
    EventBusSystem::Post(InputAreaActivityEventData(ObjectStatus::Disable));
    // The observer has also noted the record just sent, so posts is emptied before the click that
    // is to be judged.
    posts.clear();
    events.Click({360, 640});
    EXPECT_TRUE(posts.empty());
    EventBusSystem::Post(InputAreaActivityEventData(static_cast<ObjectStatus>(7)));  // anything but Enable is off
    posts.clear();
    events.Click({360, 640});
    EXPECT_TRUE(posts.empty());
    EventBusSystem::Post(InputAreaActivityEventData(ObjectStatus::Enable));
    posts.clear();
    events.Click({360, 640});
    EXPECT_EQ(posts, (Lines{"TapEventData"}));
}

// The settings button sits over the play field: pressing it must not make the player jump.
TEST_F(UiInputAreaTest, ButtonsOverTheAreaTakeThePressThemselves) {
    Widget("SettingButton", nullptr, {0.9f, 0.05f}, {96, 96})->AddComponent<SimpleButton>();
    // The area lies under this button too. A single click sound in posts rules out a TapEventData
    // from the same press.
    ASSERT_TRUE(events.ClickObject("SettingButton"));
    EXPECT_EQ(posts, (Lines{kClick}));
}

} // namespace
