/*
 * Checks the free coin screen: which parts each kind of offer shows, what one tap on its button
 * pays or asks for, and that nothing is left over afterwards. A FreeCoinEventData record opens the
 * screen and queues one action, and the tap runs that action and hides the screen.
 * `PendingActionCount` exposes the queue, because an action left behind would run on a later tap
 * and pay twice. The parameterised test places the screen inside a start screen to cover offers
 * withdrawn without a tap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/FreeCoinEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "game/ui/FreeCoinScreenLayer.h"
#include "game/ui/StartScreen.h"
#include "tests/game/UiMenuFixture.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using Lines = std::vector<std::string>;
using uimenutest::kClick;

namespace {

// Every part is authored switched on, so whatever the tests find hidden was hidden by the screen's
// own code. The two planks share one place, so only one should show at a time. The tutorial images
// have `raycastTarget` off so that the full-screen backdrop doesn't catch taps.
const char* kFreeCoinScreen = R"({
  "name": "FreeCoinScreen",
  "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}},
                 {"type": "FreeCoinScreenLayer", "fields": {"_freePlank": "Visual/FreePlank", "_adsPlank": "Visual/AdsPlank",
                  "_tutorialBG": "Visual/TutorialBG", "_tutorial": "Visual/TutorialBG/Hint", "_button": "Visual/FreeCoinButton"}}],
  "children": [
    {"name": "Visual", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "VisualLink"}],
     "children": [
       {"name": "FreePlank", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.4], "size": [500, 300]}}, {"type": "Image"}]},
       {"name": "AdsPlank", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.4], "size": [500, 300]}}, {"type": "Image"}]},
       {"name": "TutorialBG", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "Image", "fields": {"raycastTarget": false}}],
        "children": [{"name": "Hint", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.7], "size": [200, 100]}},
                                                     {"type": "Image", "fields": {"raycastTarget": false}}]}]},
       {"name": "FreeCoinButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.6], "size": [300, 120]}}, {"type": "Image"},
                                                 {"type": "FreeCoinButton"}]}
     ]}
  ]
})";

class UiFreeCoinTest : public uimenutest::UiMenuFixture {
protected:
    // Runs one frame for the start hooks, then drops their posts. The screen is closed on return
    // and is owned by the scene.
    UI::FreeCoinScreenLayer* MakeScreen() {
        engine::GameObject* root = Build(kFreeCoinScreen);
        Step();
        posts.clear();
        return root->GetComponent<UI::FreeCoinScreenLayer>();
    }
    // Reads the object's own switch and ignores its parents, so FreePlank counts as shown even
    // while the whole screen is hidden. Use `IsOpen` to ask whether the screen is visible.
    bool Shown(const char* name) const { return scene.Find(name, true)->activeSelf(); }
    float HintScale() const { return scene.Find("Hint", true)->transform().localScale().x; }
};

TEST_F(UiFreeCoinTest, StartsHiddenWithOnlyTheFreePlankKeptAsAuthored) {
    UI::FreeCoinScreenLayer* screen = MakeScreen();
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_TRUE(Shown("FreePlank"));
    EXPECT_FALSE(Shown("AdsPlank"));
    EXPECT_FALSE(Shown("TutorialBG"));
    EXPECT_FALSE(Shown("Hint"));
}

TEST_F(UiFreeCoinTest, TakingTheFreeCoinPaysOneHundredOnceAndHides) {
    UI::FreeCoinScreenLayer* screen = MakeScreen();
    Post(FreeCoinEventData(FreeCoinType::FreeCoin));
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_TRUE(Shown("FreePlank"));
    EXPECT_FALSE(Shown("AdsPlank"));

    posts.clear();
    ASSERT_TRUE(events.ClickObject("FreeCoinButton"));
    // The exact list proves a single payment: one coin record of 100 and one balance update. A
    // second queued action would add another pair.
    EXPECT_EQ(posts, (Lines{kClick, R"(CoinEventData {"value":100})", R"(ShowCoinsUIEventData {"coins":100})"}));
    EXPECT_EQ(Coins(), 100);
    EXPECT_FALSE(screen->IsOpen());
    // The action is used up by the tap, so the next offer starts with an empty queue.
    EXPECT_EQ(screen->PendingActionCount(), 0);
    EXPECT_EQ(analytics->Events(), (Lines{"free_coin_get_1"}));
    EXPECT_FALSE(events.ClickObject("FreeCoinButton")) << "hidden: no second tap";
}

TEST_F(UiFreeCoinTest, TakingTheAdvertisementOfferAsksForTheAdAndPaysNothingItself) {
    UI::FreeCoinScreenLayer* screen = MakeScreen();
    // The fake controller's ad flags are all false here, so the tap asks for the ad without
    // depending on one being loaded.
    Post(FreeCoinEventData(FreeCoinType::AdsCoin));
    EXPECT_TRUE(Shown("AdsPlank"));
    EXPECT_FALSE(Shown("FreePlank"));

    posts.clear();
    ASSERT_TRUE(events.ClickObject("FreeCoinButton"));
    EXPECT_EQ(posts, (Lines{kClick, R"(PLayAdvertismentEventData {"adsType":"AdCoinReward"})"}));
    // This tap only makes the request, so the balance stays at zero and the screen still closes.
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(screen->PendingActionCount(), 0);
}

// Factor 2 x 0.02 = 0.04 per physics step: down from 1 towards 0.75, turning at 0.76, up towards
// 1.1, turning at 1.09, for as long as the hint is shown.
TEST_F(UiFreeCoinTest, TheTutorialHintPulsesUntilTheCoinIsTaken) {
    UI::FreeCoinScreenLayer* screen = MakeScreen();
    Post(FreeCoinEventData(FreeCoinType::TutorialCoin));
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_TRUE(Shown("TutorialBG"));
    EXPECT_TRUE(Shown("Hint"));
    EXPECT_TRUE(screen->IsTutorialRunning());

    Step();
    // Each step covers 4% of the distance left to the target: 1 + (0.75 - 1) x 0.04 = 0.99 after
    // the first.
    EXPECT_FLOAT_EQ(HintScale(), 1.0f + (0.75f - 1.0f) * 0.04f);
    float low = HintScale(), high = 0;
    int turnsDown = 0, turnsUp = 0;
    float previous = HintScale();
    bool shrinking = true;
    // The first turn takes about 79 steps, as 0.25 x 0.96^79 falls below 0.01, and each later
    // sweep about 87. In 600 steps that gives roughly three turns each way, so asking for two
    // leaves some slack.
    for (int i = 0; i < 600; ++i) {
        Step();
        const float now = HintScale();
        // The bounds are strict because a step that covers only part of the remaining distance
        // can't reach the target, and the direction changes before it gets there.
        EXPECT_GT(now, 0.75f);
        EXPECT_LT(now, 1.1f);
        // A turn is noticed one step late, when the scale first moves the other way, so `previous`
        // holds the extreme that must lie within 0.01 of the target.
        if (shrinking && now > previous) {
            EXPECT_LE(previous, 0.76f) << "turns only at the small end";
            shrinking = false;
            ++turnsUp;
        } else if (!shrinking && now < previous) {
            EXPECT_GE(previous, 1.09f) << "turns only at the large end";
            shrinking = true;
            ++turnsDown;
        }
        low = std::min(low, now);
        high = std::max(high, now);
        previous = now;
    }
    EXPECT_GE(turnsUp, 2);
    EXPECT_GE(turnsDown, 2);
    EXPECT_LE(low, 0.76f);
    EXPECT_GE(high, 1.09f);
    EXPECT_EQ(scene.Find("Hint", true)->transform().localScale().z, 1.0f) << "only the planar scale pulses";

    posts.clear();
    ASSERT_TRUE(events.ClickObject("FreeCoinButton"));
    EXPECT_EQ(posts, (Lines{kClick, R"(CoinEventData {"value":100})", R"(ShowCoinsUIEventData {"coins":100})"}));
    // The tutorial coin pays the same 100 as the plain free coin, so the analytics event is what
    // tells the two apart.
    EXPECT_EQ(analytics->Events(), (Lines{"tutorial_free_coin_end"}));
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_FALSE(Shown("TutorialBG"));
    EXPECT_FALSE(Shown("Hint"));
    EXPECT_FALSE(screen->IsTutorialRunning());
    // Compared exactly after ten more frames: even one further pulse step would change the value.
    const float stopped = HintScale();
    Step(10);
    EXPECT_EQ(HintScale(), stopped) << "the pulsing stopped";
}

TEST_F(UiFreeCoinTest, AnUnknownKindOfOfferLeavesTheScreenHidden) {
    UI::FreeCoinScreenLayer* screen = MakeScreen();
    // The value 7 matches none of the offers the screen handles, so it must neither open nor queue
    // an action.
    Post(FreeCoinEventData(static_cast<FreeCoinType>(7)));
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(screen->PendingActionCount(), 0);
}

// The start screen hides an untaken offer when it closes; the offer goes with it. The next offer,
// whatever the first was, pays once for one tap.
class UiFreeCoinWithdrawTest : public UiFreeCoinTest, public ::testing::WithParamInterface<FreeCoinType> {};

TEST_P(UiFreeCoinWithdrawTest, AnOfferLeftUntakenIsWithdrawnSoOneTapNeverPaysTwice) {
    // The record is written before the tree is built because the start screen's field refers to it
    // by the name Shop.
    WriteRecord("Shop", R"({"type": "CharacterImageData", "fields": {"_characterItems": [{"characterImage": "Hero0"}]}})");
    // The free coin screen sits beside the start screen's `Visual` child and not under it, so
    // hiding that child alone would not hide the offer. The start screen reaches it through
    // `_freeCoinScreen`.
    engine::GameObject* root = Build(std::string(R"({
      "name": "StartScreen",
      "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}},
                     {"type": "StartScreen", "fields": {"_characterImageData": "Shop", "_freeCoinScreen": "FreeCoinScreen"}}],
      "children": [
        {"name": "Visual", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "Image"}, {"type": "VisualLink"}]},
        )") + kFreeCoinScreen + "]}");
    Step();
    auto* freeCoin = root->GetComponentInChildren<UI::FreeCoinScreenLayer>();
    ASSERT_NE(freeCoin, nullptr);

    // The first offer comes up with the start screen and is ignored: Play closes both.
    Post(StartScreenEventData(ObjectStatus::Enable));
    Post(FreeCoinEventData(GetParam()));
    EXPECT_TRUE(freeCoin->IsOpen());
    Post(StartScreenEventData(ObjectStatus::Disable));
    EXPECT_FALSE(freeCoin->IsOpen());
    // Hiding alone is not enough: the queued action must go too, and a tutorial offer must also
    // stop its pulse and hide its hint.
    EXPECT_EQ(freeCoin->PendingActionCount(), 0);
    EXPECT_FALSE(freeCoin->IsTutorialRunning());
    EXPECT_FALSE(Shown("Hint"));

    // Back on the start screen, a free coin is due.
    Post(StartScreenEventData(ObjectStatus::Enable));
    Post(FreeCoinEventData(FreeCoinType::FreeCoin));
    EXPECT_FALSE(Shown("Hint"));
    posts.clear();
    ASSERT_TRUE(events.ClickObject("FreeCoinButton"));
    // A leftover action would show up here: an untaken tutorial or free coin would add a second
    // record and bring the balance to 200, while an untaken ad offer would post an ad request.
    EXPECT_EQ(PostsOfType("CoinEventData"), (Lines{R"(CoinEventData {"value":100})"}));
    EXPECT_TRUE(PostsOfType("PLayAdvertismentEventData").empty());
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(freeCoin->PendingActionCount(), 0);
}

// The first offer takes each of the three kinds in turn while the second stays a plain free coin;
// the kind's name becomes the test suffix.
INSTANTIATE_TEST_SUITE_P(EveryOffer, UiFreeCoinWithdrawTest,
                         ::testing::Values(FreeCoinType::TutorialCoin, FreeCoinType::FreeCoin, FreeCoinType::AdsCoin),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

// Should an opening ever come while an offer is still up, the new offer replaces the old one.
TEST_F(UiFreeCoinTest, ASecondOpeningReplacesTheOfferStillShown) {
    UI::FreeCoinScreenLayer* screen = MakeScreen();
    Post(FreeCoinEventData(FreeCoinType::AdsCoin));
    Post(FreeCoinEventData(FreeCoinType::FreeCoin));
    // The count is 1 and not 2 because the second opening drops the ad offer's action before
    // queuing its own, so the tap below pays 100 and requests no ad.
    EXPECT_EQ(screen->PendingActionCount(), 1);
    posts.clear();
    ASSERT_TRUE(events.ClickObject("FreeCoinButton"));
    EXPECT_EQ(posts, (Lines{kClick, R"(CoinEventData {"value":100})", R"(ShowCoinsUIEventData {"coins":100})"}));
}

} // namespace
