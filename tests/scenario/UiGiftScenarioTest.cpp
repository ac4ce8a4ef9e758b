#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "game/ads/InternetGameConection.h"
#include "game/ads/LocalTimeText.h"
#include "game/ui/FreeCoinScreenLayer.h"
#include "game/ui/RateUsScreenLayer.h"
#include "game/ui/StartScreen.h"
#include "tests/engine/HttpTestServer.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;
using namespace std::chrono;
using Quorvane::GameCore::InternetGameConection;

namespace {

// The gifts and the prompt the start screen offers when the game is online: a time server on this
// machine stands in for the internet and says what time it is.
class UiGiftScenarioTest : public uiscenario::UiScenarioFixture {
protected:
    static constexpr sys_seconds Morning = sys_days{2026y / December / 23} + 8h;
    static std::string HttpDate(sys_seconds t) {
        return fmt::format("{:%a, %d %b %Y %H:%M:%S} GMT", fmt::gmtime(system_clock::to_time_t(t)));
    }
    void SetUp() override {
        UiScenarioFixture::SetUp();
        server.SetDate(HttpDate(Morning));
    }
    void LaunchOnline(const std::string& ads = "") { Launch({server.Url()}, ads); }

    // The check each run starts answers on the client's own thread: frames go on, at a real pace,
    // until it has.
    void WaitForTheCheck() {
        for (int i = 0; i < 2500; ++i) {
            auto* checker = InternetGameConection::Instance();
            if (checker && checker->ChecksRunning() == 0 && checker->IsConnection()) return;
            Frames(1);
            ::usleep(2000);
        }
        FAIL() << "the time server never answered";
    }
    // A run from the load screen (or from Play), lost, and back to the start screen.
    void PlayARunAndReturn(bool fromLoadScreen) {
        if (fromLoadScreen) ASSERT_NO_FATAL_FAILURE(StartFirstRun());
        else {
            ASSERT_TRUE(Press("PlayButton"));
            ASSERT_TRUE(RunUntilPosted("StartGameEventData", 3));
        }
        ASSERT_NO_FATAL_FAILURE(WaitForTheCheck());
        ASSERT_NO_FATAL_FAILURE(RunToDefeat());
        ASSERT_TRUE(Press("ReturnButton"));
        ASSERT_TRUE(scene().FindObjectOfType<UI::StartScreen>()->IsOpen());
    }
    UI::FreeCoinScreenLayer* Gift() { return scene().FindObjectOfType<UI::FreeCoinScreenLayer>(true); }

    httptest::HttpTestServer server;
};

// The first start screen online offers the tutorial coin: the hint pulses over a backdrop that holds
// the shop back until the coin is taken.
TEST_F(UiGiftScenarioTest, TheTutorialCoinIsOfferedOnceAndPaysOneHundred) {
    LaunchOnline();
    const std::size_t mark = posts.size();
    ASSERT_NO_FATAL_FAILURE(PlayARunAndReturn(true));
    ASSERT_EQ(CountOf("FreeCoinEventData", mark), 1);
    EXPECT_EQ(posts[IndexOf("FreeCoinEventData", mark)].fields["coinType"], "TutorialCoin");
    EXPECT_TRUE(Gift()->IsOpen());
    EXPECT_TRUE(Shown("TutorialHint"));
    EXPECT_FALSE(Click("PlayButton")) << "the tutorial's backdrop covers the shop";

    const int coins = Coins();
    const std::size_t take = posts.size();
    ASSERT_TRUE(Click("FreeCoinButton"));
    EXPECT_EQ(Coins(), coins + 100);
    EXPECT_EQ(CountOf("CoinEventData", take), 1);
    EXPECT_FALSE(Gift()->IsOpen());
    EXPECT_FALSE(Shown("TutorialHint"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FreeCoinTutorial"), 1);
    EXPECT_TRUE(Click("PlayButton"));
}

// A free coin left untaken when Play closes the start screen is withdrawn with it: when the next one
// is due, one tap pays 100 coins, not 200.
TEST_F(UiGiftScenarioTest, AFreeCoinLeftUntakenIsNotPaidAgainWithTheNextOne) {
    Seed([](engine::SqliteKeyValueStore& store) { store.SetInt("FreeCoinTutorial", 1); });
    LaunchOnline();
    std::size_t mark = posts.size();
    ASSERT_NO_FATAL_FAILURE(PlayARunAndReturn(true));
    ASSERT_EQ(CountOf("FreeCoinEventData", mark), 1);
    EXPECT_EQ(posts[IndexOf("FreeCoinEventData", mark)].fields["coinType"], "FreeCoin");
    ASSERT_TRUE(Gift()->IsOpen());
    EXPECT_TRUE(Shown("PlayButton")) << "the free coin leaves the shop free to use";

    // Not taken: Play. Six minutes later by the server's clock, the next run ends.
    server.SetDate(HttpDate(Morning + 6min));
    mark = posts.size();
    ASSERT_NO_FATAL_FAILURE(PlayARunAndReturn(false));
    ASSERT_EQ(CountOf("FreeCoinEventData", mark), 1) << "the next free coin is due";
    EXPECT_EQ(posts[IndexOf("FreeCoinEventData", mark)].fields["coinType"], "FreeCoin");

    const int coins = Coins();
    const std::size_t take = posts.size();
    ASSERT_TRUE(Click("FreeCoinButton"));
    EXPECT_EQ(CountOf("CoinEventData", take), 1);
    EXPECT_EQ(Coins(), coins + 100);
    EXPECT_EQ(Gift()->PendingActionCount(), 0);
}

// Ten tries on, online, with no gift due and no coin advertisement ready, the start screen asks once
// for a rating; the rate button opens the game's store page.
TEST_F(UiGiftScenarioTest, TheRatePromptOpensTheGamesStorePageOnce) {
    Seed([](engine::SqliteKeyValueStore& store) {
        store.SetInt("Player_try", 10);
        store.SetInt("FreeCoinTutorial", 1);
        store.SetString("NextTimeReward", GameCore::LocalTimeText::Format(Morning + 4min));
    });
    LaunchOnline("fill=0");
    const std::size_t mark = posts.size();
    ASSERT_NO_FATAL_FAILURE(PlayARunAndReturn(true));
    EXPECT_EQ(CountOf("FreeCoinEventData", mark), 0);
    ASSERT_EQ(CountOf("RateUsEventData", mark), 1);
    auto* prompt = scene().FindObjectOfType<UI::RateUsScreenLayer>();
    ASSERT_TRUE(prompt->IsOpen());
    EXPECT_FALSE(Click("PlayButton")) << "the prompt covers the shop";

    ASSERT_TRUE(Click("RateButton"));
    EXPECT_EQ(links->Opened(), (std::vector<std::string>{"market://details?id=" QUORVANE_PACKAGE_ID}));
    EXPECT_FALSE(prompt->IsOpen());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RateUs"), 1);

    const std::size_t again = posts.size();
    ASSERT_NO_FATAL_FAILURE(PlayARunAndReturn(false));
    EXPECT_EQ(CountOf("RateUsEventData", again), 0) << "asked once only";
    EXPECT_EQ(links->Opened().size(), 1u);
}

} // namespace
