/*
 * Drives the defeat panel and the no-coins popup through bus records and simulated clicks, then
 * checks what they post, show and store. One record type both opens and closes the panel, so
 * posting it twice returns the panel to where it was. The panels are built from JSON text, and the
 * posts gathered while building are dropped, so each list compared below begins with the action
 * under test. Prices are taken from the same cost function the game uses, so the tests hold the
 * panel to that function and not to fixed numbers. Tests about failed saving swap in a store that
 * can be told to refuse writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/CoinEventData.h"
#include "game/core/events/DefeatPanelEventData.h"
#include "game/core/events/NoCoinPopupEventData.h"
#include "game/core/events/RewardAdEventData.h"
#include "game/profile/CoinsProfileModule.h"
#include "game/ui/DefeatPanelScreen.h"
#include "game/ui/NoCoinsPanelScreen.h"
#include "tests/engine/RefusingStoreFixture.h"
#include "tests/game/UiMenuFixture.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using Lines = std::vector<std::string>;
using uimenutest::kClick;

namespace {

// The panel with its visual root on a child (`rootOnSelf` false) or on its own object.
std::string DefeatPanel(bool rootOnSelf) {
    // With the root on the panel itself, the link component joins the panel's own list and the
    // buttons are its direct children, so their paths need no prefix. Otherwise the buttons sit
    // one level down and the paths begin with "Visual/".
    const std::string self = rootOnSelf ? R"(, {"type": "VisualLink"})" : "";
    const std::string prefix = rootOnSelf ? "" : "Visual/";
    // The cost text is authored as "?" so that a price read from it later must have been written
    // by the panel. The advertisement word is authored at font size 50, the size the tests compare
    // against.
    std::string buttons = R"(
       {"name": "PlayForCoinsButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.5], "size": [400, 130]}}, {"type": "Image"}, {"type": "Button"}],
        "children": [{"name": "Cost", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "Text", "fields": {"text": "?"}}]}]},
       {"name": "PlayForAdsButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.65], "size": [400, 130]}}, {"type": "Image"}, {"type": "Button"}],
        "children": [{"name": "AdsWord", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "Text", "fields": {"text": "FREE", "fontSize": 50}}]}]},
       {"name": "ReturnButton", "components": [{"type": "UiRect", "fields": {"anchor": [0.5, 0.8], "size": [400, 130]}}, {"type": "Image"},
                                               {"type": "ReturnOutDefeatPanelMainMenuButton"}]})";
    // The same button text is used as it is or wrapped in a child that carries the link, so the
    // two layouts differ only in where the root is.
    std::string children = rootOnSelf ? buttons
                                      : R"({"name": "Visual", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "Image"}, {"type": "VisualLink"}],
                                           "children": [)" + buttons + "]}";
    // The two button fields hold object paths, which have to agree with the layout chosen above or
    // the panel would not find its buttons.
    return R"({"name": "DefeatPanel", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}})" + self +
           R"(, {"type": "DefeatPanelScreen", "fields": {"_playForCoinsButton": ")" + prefix + R"(PlayForCoinsButton", "_playForAdsButton": ")" +
           prefix + R"(PlayForAdsButton"}}], "children": [)" + children + "]}";
}

class UiDefeatPanelTest : public uimenutest::UiMenuFixture {
protected:
    // Runs a step before handing the panel out and then clears the posts, so records made while
    // building do not show up in a test's comparisons. The panel is still closed at this point.
    UI::DefeatPanelScreen* MakePanel(bool rootOnSelf = false) {
        engine::GameObject* root = Build(DefeatPanel(rootOnSelf));
        Step();
        posts.clear();
        return root->GetComponent<UI::DefeatPanelScreen>();
    }
    engine::GameObject* Find(const char* name) const { return scene.Find(name, true); }
    std::string CostShown() const { return Find("Cost")->GetComponent<engine::Text>()->text(); }
    engine::Button* AdsButton() const { return Find("PlayForAdsButton")->GetComponent<engine::Button>(); }
    engine::Color AdsColour() const { return Find("PlayForAdsButton")->GetComponent<engine::Image>()->color(); }
    engine::Text* AdsWord() const { return Find("AdsWord")->GetComponent<engine::Text>(); }
    // Writes the stored score directly; the panel takes its price from this value when it opens,
    // so call it before posting the record that opens the panel.
    void SetScore(int score) { engine::PlayerPrefs::SetInt("Score_current", score); }
    // A store that refuses writes once told to, in place of the fixture's.
    storetest::RefusingStore* InstallRefusingStore() {
        auto owned = std::make_unique<storetest::RefusingStore>();
        // The plain pointer is taken before the move, since the unique pointer is empty
        // afterwards. The preferences own the store from then on, so the pointer is good only
        // while this store stays installed.
        storetest::RefusingStore* store = owned.get();
        engine::PlayerPrefs::Install(std::move(owned));
        return store;
    }
};

// Each pass opens the panel with a new score and closes it again, so the next pass starts from a
// closed panel.
TEST_F(UiDefeatPanelTest, OpeningPricesTheContinueFromTheScoreAndCountsTheTry) {
    UI::DefeatPanelScreen* panel = MakePanel();
    EXPECT_FALSE(panel->IsOpen());
    for (int score : {0, 7, 25, 1000}) {
        SCOPED_TRACE(score);
        SetScore(score);
        // Set again for each score, so that every pass counts as the first defeat of a run; the
        // total of tries at the end depends on it.
        profile().SetIsOneLive(true);
        posts.clear();
        Post(DefeatPanelEventData{});
        ASSERT_TRUE(panel->IsOpen());
        const int cost = PlayerProfile::CoinsProfileModule::GetRestartCost(score);
        EXPECT_EQ(panel->CurrentCost(), cost);
        EXPECT_EQ(CostShown(), std::to_string(cost));
        // The record that opens the panel is listed before the one posted in answer to it. For a
        // score of 7 the second entry ends in {"bestScore":7}.
        EXPECT_EQ(posts, (Lines{"DefeatPanelEventData", R"(ShowBestScoreUIEventData {"bestScore":)" + std::to_string(score) + "}"}));
        Post(DefeatPanelEventData{});
        ASSERT_FALSE(panel->IsOpen());
    }
    // Four scores make four openings, and the closing records between them must not add to the
    // count.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Player_try"), 4) << "each run's first defeat counts one try";
}

// A grey button says why it is grey; a ready one says what it gives.
TEST_F(UiDefeatPanelTest, TheAdsButtonIsWhiteOnlyWhileARewardedAdIsReadyAndSaysWhyNot) {
    struct Case {
        bool online, loaded, expectReady;
        std::string word;
    };
    UI::DefeatPanelScreen* panel = MakePanel();
    // Being offline outweighs a loaded advertisement, so the second case still reads OFFLINE. The
    // last case repeats the first to show that the button recovers from grey, with its word
    // restored.
    for (const Case& c : {Case{true, true, true, "FREE"}, Case{false, true, false, "OFFLINE"},
                          Case{true, false, false, "LOADING\u2026"}, Case{false, false, false, "OFFLINE"},
                          Case{true, true, true, "FREE"}}) {
        SCOPED_TRACE(testing::Message() << "online " << c.online << ", loaded " << c.loaded);
        // Both conditions are changed while the panel is closed, so the opening that follows has
        // to pick them up.
        connection->online = c.online;
        adController->reward = c.loaded;
        Post(DefeatPanelEventData{});
        ASSERT_TRUE(panel->IsOpen());
        EXPECT_EQ(AdsButton()->interactable(), c.expectReady);
        // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas in the colours would otherwise split the macro's arguments.
        EXPECT_EQ(AdsColour(), c.expectReady ? (engine::Color{1, 1, 1, 1}) : (engine::Color{0.5f, 0.5f, 0.5f, 1}));
        EXPECT_EQ(events.ClickObject("PlayForAdsButton"), c.expectReady);
        EXPECT_EQ(AdsWord()->text(), c.word);
        // Compares two truth values, so it checks both directions: a reason must be smaller than
        // 50, and the ready word must not be.
        EXPECT_EQ(AdsWord()->fontSize() < 50, !c.expectReady) << "a reason is set smaller to fit the word's room";
        Post(DefeatPanelEventData{});
    }
}

// Covers a change that arrives while the panel is open, where no new opening refreshes the button.
TEST_F(UiDefeatPanelTest, ARewardGoingAwayWhileOpenGreysTheAdsButtonAtOnce) {
    UI::DefeatPanelScreen* panel = MakePanel();
    connection->online = true;
    adController->reward = true;
    Post(DefeatPanelEventData{});
    ASSERT_TRUE(AdsButton()->interactable());

    posts.clear();
    ASSERT_TRUE(events.ClickObject("PlayForAdsButton"));
    // The press only asks for the advertisement. The panel stays open because the continue is not
    // granted by the press itself.
    EXPECT_EQ(posts, (Lines{R"(PLayAdvertismentEventData {"adsType":"AdToReward"})"})) << "no click sound, no continue yet";
    EXPECT_TRUE(panel->IsOpen());

    Post(RewardAdEventData(ObjectStatus::Enable));
    EXPECT_TRUE(AdsButton()->interactable()) << "Enable changes nothing";
    // No frame is stepped between this record and the checks, so the button has to change while
    // the record is being handled.
    Post(RewardAdEventData(ObjectStatus::Disable));
    EXPECT_FALSE(AdsButton()->interactable());
    EXPECT_EQ(AdsColour(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    // The connection is still online, so the reason is the loading one and not OFFLINE.
    EXPECT_EQ(AdsWord()->text(), "LOADING\u2026") << "the advertisement is reloading";
    EXPECT_FALSE(events.ClickObject("PlayForAdsButton"));
    EXPECT_TRUE(panel->IsOpen());
}

TEST_F(UiDefeatPanelTest, ContinuingWithExactlyTheCostLeavesNoCoinsAndClosesThePanel) {
    UI::DefeatPanelScreen* panel = MakePanel();
    SetScore(12);
    const int cost = PlayerProfile::CoinsProfileModule::GetRestartCost(12);
    // A coin record adds its value to the purse, and a negative value takes from it. The purse
    // therefore holds exactly the price here.
    Post(CoinEventData(cost));
    Post(DefeatPanelEventData{});
    ASSERT_EQ(CostShown(), std::to_string(cost));

    // The price charged is the one shown, even if the score were to change meanwhile.
    SetScore(500);
    posts.clear();
    // Cleared so that the first analytics event read below is the one the purchase sends.
    analytics->ClearEvents();
    ASSERT_TRUE(events.ClickObject("PlayForCoinsButton"));
    // The order is the sequence of the purchase: click sound, coins taken, new total shown, run
    // restarted, panel flipped shut. The closing flip reports the score as well, and reads it
    // afresh: it says 500 while the price charged still comes from 12.
    EXPECT_EQ(posts, (Lines{kClick, R"(CoinEventData {"value":)" + std::to_string(-cost) + "}", R"(ShowCoinsUIEventData {"coins":0})",
                            "RestartEventData", "DefeatPanelEventData", R"(ShowBestScoreUIEventData {"bestScore":500})"}));
    EXPECT_EQ(Coins(), 0);
    EXPECT_FALSE(panel->IsOpen());
    // Guards the next line, since calling front on an empty list is undefined.
    ASSERT_FALSE(analytics->Events().empty());
    EXPECT_EQ(analytics->Events().front(), "coin_restart_level_" + std::to_string(cost));
}

// A continue is granted only once its price is stored: a store that refuses the write (full disk,
// another program's lock) keeps the run over and the coins where they were, now and after it recovers.
TEST_F(UiDefeatPanelTest, AContinueWhosePriceCannotBeStoredIsNotGranted) {
    // Installed before the panel is built and the coins are paid in, so the purse under test is
    // kept in this store.
    storetest::RefusingStore* store = InstallRefusingStore();
    UI::DefeatPanelScreen* panel = MakePanel();
    const int cost = PlayerProfile::CoinsProfileModule::GetRestartCost(0);
    Post(CoinEventData(cost + 5));
    Post(DefeatPanelEventData{});

    // The refusal begins only after the deposit, so the coins are already stored and just the
    // purchase fails.
    store->refusal = engine::StoreFailure::DiskFull;
    posts.clear();
    analytics->ClearEvents();
    ASSERT_TRUE(events.ClickObject("PlayForCoinsButton"));
    // The coins are taken first and put back when the write fails, so the shown total drops to 5
    // and returns to the price plus 5. The return is shown directly and makes no second coin
    // record.
    EXPECT_EQ(posts, (Lines{kClick, R"(CoinEventData {"value":)" + std::to_string(-cost) + "}", R"(ShowCoinsUIEventData {"coins":5})",
                            R"(ShowCoinsUIEventData {"coins":)" + std::to_string(cost + 5) + "}"}))
        << "no RestartEventData: the run is not continued";
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(Coins(), cost + 5);
    EXPECT_TRUE(analytics->Events().empty());

    // Lifting the refusal writes nothing by itself; the retry is what sends the waiting writes to
    // the store.
    store->refusal.reset();
    EXPECT_TRUE(engine::PlayerPrefs::RetryPendingWrites());
    // Reads the store itself and not the game's purse, so a charge left waiting among the writes
    // would be seen here.
    EXPECT_EQ(store->FindInt("Coins"), cost + 5) << "the refused price is not charged later either";

    posts.clear();
    ASSERT_TRUE(events.ClickObject("PlayForCoinsButton"));
    EXPECT_EQ(Count("RestartEventData"), 1) << "once saving works, the continue is sold as before";
    EXPECT_EQ(store->FindInt("Coins"), 5);
}

// While saving is held back a continue for coins cannot be stored: the panel says so on the coins
// button, from the refused press on and when it opens again, and a press posts nothing at all (no
// coin record, no purse dropping and climbing back). Once saving is back, the price shows again.
TEST_F(UiDefeatPanelTest, WhileSavingIsHeldBackTheContinueForCoinsPostsNothingAndSaysWhy) {
    storetest::RefusingStore* store = InstallRefusingStore();
    UI::DefeatPanelScreen* panel = MakePanel();
    const int cost = PlayerProfile::CoinsProfileModule::GetRestartCost(0);
    Post(CoinEventData(cost + 5));
    Post(DefeatPanelEventData{});
    ASSERT_EQ(CostShown(), std::to_string(cost));

    store->refusal = engine::StoreFailure::DiskFull;
    // Taken while the purse covers the price and saving still works, so this is the colour before
    // any greying.
    const engine::Color authored = Find("PlayForCoinsButton")->GetComponent<engine::Image>()->color();
    ASSERT_TRUE(events.ClickObject("PlayForCoinsButton"));  // refused: the writes now wait
    EXPECT_EQ(CostShown(), "CAN'T SAVE");
    // Greying halves the colour, and the red channel stands for the rest here.
    EXPECT_EQ(Find("PlayForCoinsButton")->GetComponent<engine::Image>()->color().r, authored.r * 0.5f) << "greyed";

    // Pressed twice to show that a refused press leaves nothing behind that changes the next one.
    // The click's own result is not checked, only that nothing is posted and the coins stay.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        posts.clear();
        events.ClickObject("PlayForCoinsButton");
        EXPECT_EQ(posts, Lines{}) << "nothing of a purchase that did not happen";
        EXPECT_EQ(CostShown(), "CAN'T SAVE");
        EXPECT_TRUE(panel->IsOpen());
        EXPECT_EQ(Coins(), cost + 5);
    }
    // Closed and opened again while the store still refuses: the reason, not a price to press for.
    Post(DefeatPanelEventData{});
    // The first record closes the panel and this one opens it again.
    Post(DefeatPanelEventData{});
    EXPECT_EQ(CostShown(), "CAN'T SAVE");

    store->refusal.reset();
    ASSERT_TRUE(engine::PlayerPrefs::RetryPendingWrites());  // as the front end's frame does
    // The retry only empties the waiting writes. The panel is given a step to notice before its
    // price and colour are checked.
    Step();
    EXPECT_EQ(CostShown(), std::to_string(cost));
    EXPECT_FALSE(panel->CoinsHeldBack());
    EXPECT_EQ(Find("PlayForCoinsButton")->GetComponent<engine::Image>()->color().r, authored.r);
    posts.clear();
    ASSERT_TRUE(events.ClickObject("PlayForCoinsButton"));
    EXPECT_EQ(Count("RestartEventData"), 1);
    EXPECT_EQ(store->FindInt("Coins"), 5);
}

// Too few coins: the price is greyed, yet the press still answers, with the popup.
TEST_F(UiDefeatPanelTest, ContinuingWithTooFewCoinsOpensThePopupAndKeepsThePanel) {
    UI::DefeatPanelScreen* panel = MakePanel();
    // Read before the panel opens, because opening it with too few coins is what greys the button.
    const float authored = Find("PlayForCoinsButton")->GetComponent<engine::Image>()->color().r;
    const int cost = PlayerProfile::CoinsProfileModule::GetRestartCost(0);
    // One coin short is the nearest case that must be refused; the exact price is accepted in the
    // test above.
    Post(CoinEventData(cost - 1));
    Post(DefeatPanelEventData{});
    EXPECT_EQ(Find("PlayForCoinsButton")->GetComponent<engine::Image>()->color().r, authored * 0.5f) << "greyed";

    posts.clear();
    ASSERT_TRUE(events.ClickObject("PlayForCoinsButton"));
    // The list has no coin record, so nothing is taken and given back: the shortage is found
    // before the purse is touched.
    EXPECT_EQ(posts, (Lines{kClick, "NoCoinPopupEventData"}));
    EXPECT_EQ(Coins(), cost - 1);
    EXPECT_TRUE(panel->IsOpen());

    // One coin more, and the panel opened again: the price is ready to press.
    Post(CoinEventData(1));
    // The panel was left open, so the first record closes it and the second opens it, now with
    // exactly the price in the purse.
    Post(DefeatPanelEventData{});
    Post(DefeatPanelEventData{});
    EXPECT_EQ(Find("PlayForCoinsButton")->GetComponent<engine::Image>()->color().r, authored);
}

TEST_F(UiDefeatPanelTest, ReturnOpensTheStartScreenThenClosesThePanel) {
    UI::DefeatPanelScreen* panel = MakePanel();
    Post(DefeatPanelEventData{});
    posts.clear();
    ASSERT_TRUE(events.ClickObject("ReturnButton"));
    // The press is run to its end before the posts are read, so records made late in the press are
    // counted too.
    FinishPress();
    // Keeps the three indexed reads below within the list. Later posts are allowed, so only the
    // first three are compared.
    ASSERT_GE(posts.size(), 3u);
    EXPECT_EQ((Lines{posts[0], posts[1], posts[2]}),
              (Lines{kClick, R"(StartScreenEventData {"objectStatus":"Enable"})", "DefeatPanelEventData"}));
    EXPECT_FALSE(panel->IsOpen());
}

// With the visual root on the panel's own object, the flip that closes the panel closes its object
// too, and the panel then holds the settings button off; with the root on a child it posts nothing.
class UiDefeatPanelRootTest : public UiDefeatPanelTest, public ::testing::WithParamInterface<bool> {};

// Runs once for each placement of the root. Both runs open and close the panel alike and differ
// only in the record expected after the closing.
TEST_P(UiDefeatPanelRootTest, APanelThatIsItsOwnRootHoldsTheSettingsButtonOffWhenItCloses) {
    const bool rootOnSelf = GetParam();
    UI::DefeatPanelScreen* panel = MakePanel(rootOnSelf);
    Post(DefeatPanelEventData{});
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(PostsOfType("SettingButtonInteractiveEventData").empty()) << "opening posts nothing";
    Post(DefeatPanelEventData{});
    EXPECT_FALSE(panel->IsOpen());
    // Only the settings records are picked out, so the flip record and the score record do not
    // disturb the comparison. The child layout expects an empty list.
    EXPECT_EQ(PostsOfType("SettingButtonInteractiveEventData"),
              rootOnSelf ? Lines{R"(SettingButtonInteractiveEventData {"status":"Disable"})"} : Lines{});
}

// Bool supplies false and true, and the lambda turns them into readable test name endings,
// OnAChild and OnThePanel.
INSTANTIATE_TEST_SUITE_P(RootPlacement, UiDefeatPanelRootTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OnThePanel" : "OnAChild"; });

// The button is stretched over the whole popup, so its area is the popup's own. Its object name
// and its component type are spelled differently: clicks use the first, building the component
// uses the second.
const char* kNoCoinsPopup = R"({
  "name": "NoCoinsPopup", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "NoCoinsPanelScreen"}],
  "children": [{"name": "ConfirmTapButton", "components": [{"type": "UiRect", "fields": {"stretch": [0, 0, 0, 0]}}, {"type": "Image"},
                                                           {"type": "ConfirmTapButtton"}]}]
})";

TEST_F(UiDefeatPanelTest, TheNoCoinsPopupFlipsOnItsRecordAndClosesWhenTapped) {
    auto* popup = Build(kNoCoinsPopup)->GetComponent<UI::NoCoinsPanelScreen>();
    Step();
    EXPECT_FALSE(popup->IsOpen());
    // While the popup is closed its button must not take the press, or a tap could flip it open.
    EXPECT_FALSE(events.ClickObject("ConfirmTapButton"));

    Post(NoCoinPopupEventData{});
    EXPECT_TRUE(popup->IsOpen());
    posts.clear();
    ASSERT_TRUE(events.ClickObject("ConfirmTapButton"));
    // The tap posts the same record that opened the popup, and that flip closes it. A click sound
    // would add a second entry and fail the comparison.
    EXPECT_EQ(posts, (Lines{"NoCoinPopupEventData"})) << "closes itself, silently";
    EXPECT_FALSE(popup->IsOpen());

    Post(NoCoinPopupEventData{});
    Post(NoCoinPopupEventData{});
    EXPECT_FALSE(popup->IsOpen()) << "two records in a row leave it closed";
}

} // namespace
