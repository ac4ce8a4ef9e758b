#include <gtest/gtest.h>

#include <string>

#include "session/SessionProbe.h"
#include "tests/scenario/UiScenarioFixture.h"

using Quorvane::Session::SessionProbe;

namespace {

// The look at the running game that the browser's tests take through the page's exports, taken here
// on the headless game: what it finds must be what a player sees and can press.
class SessionProbeTest : public uiscenario::UiScenarioFixture {
protected:
    SessionProbe Probe() { return SessionProbe(app->session()); }
};

// An object is found where it is drawn; one under an open panel is still found, but not as one a
// press reaches; hidden or unknown objects are not found at all.
TEST_F(SessionProbeTest, FindsShownObjectsAndOnlyReachableOnesWhenAsked) {
    Launch();
    ASSERT_NO_FATAL_FAILURE(StartFirstRun());
    Frames(20);

    const auto area = Probe().ObjectRect("InputArea", true);
    ASSERT_TRUE(area) << "the tap area of a running game is reachable";
    EXPECT_GT(area->width, 0.0f);
    EXPECT_GT(area->height, 0.0f);
    EXPECT_FALSE(Probe().ObjectRect("NoSuchObject", false));
    EXPECT_FALSE(Probe().ObjectRect("StartButton", false)) << "the load screen's button is hidden once the run starts";

    ASSERT_TRUE(app->Key("escape"));
    Frames(2);
    ASSERT_TRUE(Shown("SettingsPanel"));
    EXPECT_TRUE(Probe().ObjectRect("InputArea", false)) << "the tap area is still there behind the settings";
    EXPECT_FALSE(Probe().ObjectRect("InputArea", true)) << "but the settings cover it";
}

// The text an object shows, as the player reads it: the coins the profile holds.
TEST_F(SessionProbeTest, ReadsTheTextAnObjectShows) {
    Launch();
    Frames(2);
    const auto coins = Probe().ObjectText("CoinsValue");
    ASSERT_TRUE(coins);
    EXPECT_EQ(*coins, std::to_string(Coins()));
    EXPECT_FALSE(Probe().ObjectText("NoSuchObject"));
    EXPECT_FALSE(Probe().Advertisement()) << "no advertisement shows on the load screen";
}

} // namespace
