#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "game/ads/LocalTimeText.h"
#include "game/ui/DefeatPanelScreen.h"
#include "game/ui/StartScreen.h"
#include "tests/engine/HttpTestServer.h"
#include "tests/scenario/UiScenarioFixture.h"

using namespace Quorvane;
using namespace std::chrono;

namespace {

// After a full-screen advertisement the game waits a second before it acts on it (the run starts,
// the storey restarts, the coins come). The screen the advertisement left is usable in that second,
// and a player who taps in it must not get a second run, a second continue or a broken one. The
// game runs as a phone runs it: through the session, which stands still behind the advertisement,
// online against a local time server so that the advertisements are offered.
class UiAdWindowScenarioTest : public uiscenario::UiScenarioFixture {
protected:
    static constexpr sys_seconds Morning = sys_days{2026y / December / 23} + 8h;

    void LaunchSession() {
        server.SetDate(fmt::format("{:%a, %d %b %Y %H:%M:%S} GMT", fmt::gmtime(system_clock::to_time_t(Morning))));
        App::AppOptions options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = dataDir.string();
        options.timeServers = {server.Url()};
        posts.clear();
        app = std::make_unique<App::GameApp>(options);
        app->Boot();
        EventBusSystem::EventBus::Instance().SetPostObserver([this](const EventBusSystem::IEventHolder& h) {
            posts.push_back({engine::Time::frameCount, engine::Time::time, std::string(h.TypeName()), nlohmann::json::parse(h.FieldsJson().dump())});
        });
    }
    Session::GameSession& session() { return app->session(); }
    bool SessionRunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / Dt); ++i) {
            if (done()) return true;
            session().Frame(Dt);
        }
        return done();
    }
    void SessionRun(double seconds) { SessionRunUntil([] { return false; }, seconds); }
    bool SessionPress(const std::string& name) {
        if (!session().Click(name)) return false;
        SessionRun(0.4);
        return true;
    }
    // The first run from the load screen, lost.
    void FirstRunToDefeat() {
        session().Frame(Dt);
        ASSERT_TRUE(SessionRunUntil([&] { return Shown("StartButton"); }, 5));
        ASSERT_TRUE(session().Click("StartButton"));
        ASSERT_TRUE(SessionRunUntil([&] { return Shown("ReturnButton"); }, 60)) << "the run never ended in a defeat";
    }
    // The button that shows the advertisement, pressed once it is offered; then the advertisement
    // plays to its end (headless, it closes by itself) and the app comes back.
    void WatchTheAdvertisementFrom(const std::string& button) {
        ASSERT_TRUE(SessionRunUntil([&] { return session().Click(button); }, 20)) << "no advertisement offered on " << button;
        ASSERT_TRUE(SessionRunUntil([&] { return session().Paused(); }, 3)) << "the advertisement never covered the app";
        ASSERT_TRUE(SessionRunUntil([&] { return !session().Paused(); }, 10));
    }
    // Every frame for a second and a half after the advertisement (its second's wait, and a press
    // made late in it acting after its press animation), each of the buttons is clicked; the clicks
    // the interface took are returned.
    std::set<std::string> Hammer(const std::vector<std::string>& buttons) {
        std::set<std::string> taken;
        SessionRunUntil([&] {
            for (const auto& name : buttons)
                if (session().Click(name)) taken.insert(name);
            return false;
        }, 1.5);
        return taken;
    }
    // The run goes on as a run does: a tower of the usual height with no screen over it, until the
    // next defeat opens the panel once.
    void ExpectTheRunPlays() {
        EXPECT_EQ(Storeys(), 8u);
        EXPECT_FALSE(scene().FindObjectOfType<UI::DefeatPanelScreen>(true)->IsOpen());
        EXPECT_FALSE(scene().FindObjectOfType<UI::StartScreen>(true)->IsOpen());
        const std::size_t from = posts.size();
        EXPECT_TRUE(SessionRunUntil([&] { return Shown("ReturnButton"); }, 60)) << "the run never ended in a defeat";
        EXPECT_EQ(CountOf("DefeatPanelEventData", from), 1);
        EXPECT_EQ(CountOf("RestartEventData", from), 0);
    }
    int Gifts(std::size_t from) const {
        int n = 0;
        for (std::size_t i = from; i < posts.size(); ++i) n += posts[i].type == "CoinEventData" && posts[i].fields["value"] == 100;
        return n;
    }

    httptest::HttpTestServer server;
};

// The interstitial before a run: Play, and every button that starts a run, pressed in every frame
// of the second between the close and the run's own start, gives one run.
TEST_F(UiAdWindowScenarioTest, PressingPlayWhileTheRunIsAboutToStartAfterTheInterstitialStartsOneRun) {
    Seed([](engine::SqliteKeyValueStore& store) {
        store.SetInt("CanShowTryAds", 1);
        store.SetInt("FreeCoinTutorial", 1);
    });
    LaunchSession();
    ASSERT_NO_FATAL_FAILURE(FirstRunToDefeat());
    ASSERT_TRUE(SessionPress("ReturnButton"));
    ASSERT_TRUE(scene().FindObjectOfType<UI::StartScreen>()->IsOpen());
    // The check that began with the run has had its answer: the interstitial is offered.
    ASSERT_TRUE(SessionRunUntil([] { return PlayerProfile::Profile::Instance().InterstitialIsLoad(); }, 10));

    const std::size_t mark = posts.size();
    ASSERT_NO_FATAL_FAILURE(WatchTheAdvertisementFrom("PlayButton"));
    const auto taken = Hammer({"PlayButton", "StartButton", "PlayForCoinsButton", "PlayForAdsButton", "ReturnButton"});
    EXPECT_TRUE(taken.count("PlayButton")) << "the start screen stays usable until the run starts";
    ASSERT_TRUE(SessionRunUntil([&] { return IndexOf("StartGameEventData", mark) != SIZE_MAX; }, 3));

    EXPECT_EQ(CountOf("StartGameFadeScreenEventData", mark), 1);
    EXPECT_EQ(CountOf("StartGameEventData", mark), 1);
    EXPECT_EQ(CountOf("RemoveAllLevelEventData", mark), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Ads_try_show"), 1) << "one interstitial was watched";
    ExpectTheRunPlays();
}

// A rewarded continue: between the reward and the restart the defeat panel is still up. Its other
// ways on, pressed in every frame of that second, neither spend the coins nor leave the panel, and
// the continue the advertisement paid for comes once.
TEST_F(UiAdWindowScenarioTest, TheDefeatPanelsOtherWaysOnWaitForTheRewardedContinue) {
    for (const char* button : {"PlayForCoinsButton", "ReturnButton"}) {
        SCOPED_TRACE(button);
        TearDown();
        SetUp();
        Seed([](engine::SqliteKeyValueStore& store) {
            store.SetInt("FreeCoinTutorial", 1);
            store.SetInt("Coins", 5000);
        });
        LaunchSession();
        ASSERT_NO_FATAL_FAILURE(FirstRunToDefeat());
        const std::size_t mark = posts.size();
        ASSERT_NO_FATAL_FAILURE(WatchTheAdvertisementFrom("PlayForAdsButton"));
        const auto taken = Hammer({button, "PlayForAdsButton", "PlayButton"});
        EXPECT_TRUE(taken.count(button)) << "the panel stays up until the continue";

        EXPECT_EQ(CountOf("RestartEventData", mark), 1);
        for (std::size_t i = mark; i < posts.size(); ++i)
            EXPECT_FALSE(posts[i].type == "CoinEventData" && posts[i].fields["value"] < 0) << "the continue was paid for twice";
        EXPECT_EQ(CountOf("StartScreenEventData", mark), 0);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Ads_reward_watch"), 1);
        ExpectTheRunPlays();
    }
}

// The coin gift: Play pressed in the second between the reward and the coins starts one run, and
// the gift pays 100 coins once.
TEST_F(UiAdWindowScenarioTest, PressingPlayWhileTheCoinGiftIsDueStartsOneRunAndPaysOnce) {
    Seed([](engine::SqliteKeyValueStore& store) {
        store.SetInt("FreeCoinTutorial", 1);
        store.SetString("NextTimeReward", GameCore::LocalTimeText::Format(Morning + 60min));
    });
    LaunchSession();
    ASSERT_NO_FATAL_FAILURE(FirstRunToDefeat());
    ASSERT_TRUE(SessionPress("ReturnButton"));
    const int coins = Coins();
    const std::size_t mark = posts.size();
    ASSERT_NO_FATAL_FAILURE(WatchTheAdvertisementFrom("FreeCoinButton"));
    const auto taken = Hammer({"PlayButton", "FreeCoinButton"});
    EXPECT_TRUE(taken.count("PlayButton"));

    // The run picks coins up too, one at a time; the gift is the one hundred.
    EXPECT_EQ(Gifts(mark), 1);
    int picked = 0;
    for (std::size_t i = mark; i < posts.size(); ++i)
        if (posts[i].type == "CoinEventData" && posts[i].fields["value"] != 100) picked += posts[i].fields["value"].get<int>();
    EXPECT_EQ(Coins(), coins + 100 + picked);
    EXPECT_EQ(CountOf("StartGameFadeScreenEventData", mark), 1);
    EXPECT_EQ(CountOf("StartGameEventData", mark), 1);
    ExpectTheRunPlays();
}

} // namespace
