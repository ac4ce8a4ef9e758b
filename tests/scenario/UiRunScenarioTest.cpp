/*
 * Plays whole offline runs of the headless game and checks what the player meets from the start
 * button to the defeat panel, the continue for coins and the return to the start screen. The tests
 * act through named clicks and taps, then compare two views of the result: the scene's objects and
 * stored values, and the event posts the fixture collects. Since that post list grows over the
 * whole test, a step saves its length first and reads only from that index on. Anything seeded
 * into the store has to be there before the launch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/ui/DefeatPanelScreen.h"
#include "game/ui/InfoPanelScreen.h"
#include "game/ui/LoadScreen.h"
#include "game/ui/NoCoinsPanelScreen.h"
#include "game/ui/StartScreen.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;
using Types = std::vector<std::string>;

namespace {

// The accessors search the scene on every call, so a test keeps no screen pointer of its own from
// one step to the next.
class UiRunScenarioTest : public uiscenario::UiScenarioFixture {
protected:
    UI::DefeatPanelScreen* Panel() { return scene().FindObjectOfType<UI::DefeatPanelScreen>(); }
    UI::NoCoinsPanelScreen* Popup() { return scene().FindObjectOfType<UI::NoCoinsPanelScreen>(); }
    UI::StartScreen* StartScreen() { return scene().FindObjectOfType<UI::StartScreen>(); }
    // Reads the price as the label displays it, so a test can check it separately from the number
    // the panel's CurrentCost() returns.
    std::string CostShown() { return scene().Find("ContinueCost", true)->GetComponent<engine::Text>()->text(); }
};

// A first launch: the start button, the white fade, a run that ends on a hazard, and the defeat panel
// a second later, with the continue priced and the tap area and the settings button switched off.
TEST_F(UiRunScenarioTest, FirstLaunchRunsFromTheStartButtonToTheDefeatPanel) {
    Launch();
    Frames(1);
    const std::size_t press = posts.size();
    ASSERT_TRUE(Click("StartButton"));
    // No frame has run since the click, so this list holds only what the click posted at once. Its
    // being non-empty also makes posts[press] below a valid entry, stamped with the frame of the
    // click.
    const Types atPress = TypesSince(press);
    ASSERT_FALSE(atPress.empty());
    EXPECT_EQ(atPress.front(), "StartGameFadeScreenEventData");
    EXPECT_EQ(atPress.back(), "InfoPanelEventData");
    EXPECT_FALSE(scene().FindObjectOfType<UI::LoadScreen>()->IsOpen());
    EXPECT_TRUE(scene().FindObjectOfType<UI::InfoPanelScreen>()->IsOpen());
    EXPECT_EQ(Storeys(), 8u) << "the tower is built under the fade";

    ASSERT_TRUE(RunUntilPosted("StartGameEventData", 3, press));
    const std::size_t started = IndexOf("StartGameEventData", press);
    EXPECT_EQ(posts[started].frame - posts[press].frame, 55) << "the fade clears in 55 frames at 60 fps";
    EXPECT_TRUE(Player()->IsCanMove());
    auto* hint = scene().Find("InfoText", true)->GetComponent<engine::Text>();
    EXPECT_TRUE(hint->IsEnabled()) << "the hint says how to play";
    EXPECT_TRUE(Tap()) << "the tap area is on once the run has started";
    Frames(30);
    EXPECT_FALSE(hint->IsEnabled()) << "followed once, the hint is put away";
    EXPECT_TRUE(scene().FindObjectOfType<UI::InfoPanelScreen>()->IsOpen()) << "its panel stays as its record left it";

    // An ASSERT inside a helper leaves only the helper. The wrapper ends the test too, so the
    // defeat index below is sure to be found.
    ASSERT_NO_FATAL_FAILURE(RunToDefeat());
    const std::size_t hit = IndexOf("HitEventData", started);
    const std::size_t defeat = IndexOf("DefeatPanelEventData", started);
    ASSERT_NE(hit, SIZE_MAX);
    // Game time in seconds; a frame is about 0.0167, so the tolerance lets the delay be one frame
    // off but not two.
    EXPECT_NEAR(posts[defeat].time - posts[hit].time, 1.0, 0.02);
    EXPECT_TRUE(Panel()->IsOpen());
    EXPECT_EQ(CostShown(), "25");
    EXPECT_EQ(Panel()->CurrentCost(), 25);
    EXPECT_FALSE(Tap()) << "the tap area is off under the panel";
    EXPECT_FALSE(Click("SettingButton")) << "no settings after a death";
    EXPECT_FALSE(Click("PlayForAdsButton")) << "offline: no rewarded advertisement to offer";
}

// Too few coins for a continue: the popup, which a tap closes; the panel stays. Back on the start
// screen the tower is gone.
TEST_F(UiRunScenarioTest, TooFewCoinsForAContinueShowTheNoCoinsPopupThenTheReturnEmptiesTheTower) {
    Launch();
    ASSERT_NO_FATAL_FAILURE(StartFirstRun());
    ASSERT_NO_FATAL_FAILURE(RunToDefeat());
    const int coins = Coins();
    // The popup appears only for a short purse, so a run that picked up enough coins stops the
    // test here instead of buying a continue.
    ASSERT_LT(coins, Panel()->CurrentCost());

    const std::size_t mark = posts.size();
    ASSERT_TRUE(Click("PlayForCoinsButton"));
    EXPECT_EQ(TypesSince(mark), (Types{"PlayerSoundEffectsEventData", "NoCoinPopupEventData"}));
    EXPECT_TRUE(Popup()->IsOpen());
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(Click("ReturnButton")) << "the popup covers the panel";
    ASSERT_TRUE(Click("ConfirmTapButton"));
    EXPECT_FALSE(Popup()->IsOpen());
    EXPECT_TRUE(Panel()->IsOpen());

    const std::size_t back = posts.size();
    // The button acts after its press animation, so Press runs 20 frames before the posts are
    // read.
    ASSERT_TRUE(Press("ReturnButton"));
    const Types returned = TypesSince(back);
    ASSERT_GE(returned.size(), 4u);
    EXPECT_EQ((Types{returned[1], returned[2]}), (Types{"StartScreenEventData", "RemoveAllLevelEventData"}));
    // This event is posted when the panel closes as well as when it opens, so the starting index
    // decides which one is found.
    EXPECT_NE(IndexOf("DefeatPanelEventData", back), SIZE_MAX);
    EXPECT_TRUE(StartScreen()->IsOpen());
    EXPECT_FALSE(Panel()->IsOpen());
    EXPECT_EQ(Storeys(), 0u);
    EXPECT_EQ(CountOf("FreeCoinEventData", back) + CountOf("RateUsEventData", back), 0) << "offline: no gift, no prompt";
    EXPECT_TRUE(Click("PlayButton")) << "the first character is ready to play";
}

// With the coins for it, a continue takes them and the run goes on from the same storey with the
// score kept; the next defeat prices it again, and now the purse is short.
TEST_F(UiRunScenarioTest, AContinueForCoinsRestartsTheStoreyAndTheNextDefeatFindsThePurseShort) {
    // The first continue costs 25, so 30 coins cover it and leave 5 plus whatever the run picks
    // up.
    Seed([](engine::SqliteKeyValueStore& store) { store.SetInt("Coins", 30); });
    Launch();
    ASSERT_NO_FATAL_FAILURE(StartFirstRun());
    ASSERT_NO_FATAL_FAILURE(RunToDefeat());
    const int cost = Panel()->CurrentCost();
    const int coins = Coins();
    ASSERT_GE(coins, cost);
    const int score = engine::PlayerPrefs::GetInt("Score_current");

    const std::size_t mark = posts.size();
    ASSERT_TRUE(Click("PlayForCoinsButton"));
    EXPECT_EQ(Coins(), coins - cost);
    EXPECT_NE(IndexOf("RestartEventData", mark), SIZE_MAX);
    EXPECT_LT(IndexOf("RestartEventData", mark), IndexOf("DefeatPanelEventData", mark)) << "the restart comes before the panel closes";
    EXPECT_FALSE(Panel()->IsOpen());
    EXPECT_EQ(Storeys(), 8u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Score_current"), score) << "a continue keeps the score";
    ASSERT_TRUE(RunUntil([&] { return Player()->IsCanMove(); }, 3)) << "the player runs again";
    EXPECT_TRUE(Tap());

    // The search starts at the current end of the posts, so the panel's closing post from the
    // continue is not taken for the second defeat.
    ASSERT_NO_FATAL_FAILURE(RunToDefeat());
    ASSERT_LT(Coins(), Panel()->CurrentCost());
    const std::size_t second = posts.size();
    ASSERT_TRUE(Click("PlayForCoinsButton"));
    EXPECT_EQ(CountOf("NoCoinPopupEventData", second), 1);
    EXPECT_EQ(CountOf("RestartEventData", second), 0);
    ASSERT_TRUE(Click("ConfirmTapButton"));
    ASSERT_TRUE(Press("ReturnButton"));
    EXPECT_TRUE(StartScreen()->IsOpen());
    EXPECT_EQ(Storeys(), 0u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Player_try"), 1) << "a continued run counts one try";
}

} // namespace
