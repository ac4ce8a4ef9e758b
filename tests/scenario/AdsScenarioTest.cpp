#include <gtest/gtest.h>

#include <string>

#include "engine/ads/LocalAdNetwork.h"
#include "engine/scene/GameObject.h"
#include "game/ads/AdMobController.h"
#include "game/ads/InternetGameConection.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/PLayAdvertismentEventData.h"
#include "game/core/events/RemoveAllLevelEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "game/profile/Profile.h"
#include "game/ui/StartGameFadeScreen.h"
#include "tests/game/AdsGameFixture.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using Quorvane::GameCore::AdMobController;
using Quorvane::PlayerProfile::Profile;
using adstest::Strings;

namespace {

const std::string kStartFade = "StartGameFadeScreenEventData";
const std::string kRunStarts = "StartGameEventData";
const std::string kCloseStartScreen = R"(StartScreenEventData {"objectStatus":"Disable"})";
const std::string kShowInterstitial = R"(PLayAdvertismentEventData {"adsType":"AdToTry"})";
const std::string kHundredCoins = R"(CoinEventData {"value":100})";
const std::string kTutorialCoin = R"(FreeCoinEventData {"coinType":"TutorialCoin"})";
const std::string kFreeCoin = R"(FreeCoinEventData {"coinType":"FreeCoin"})";
const std::string kAdsCoin = R"(FreeCoinEventData {"coinType":"AdsCoin"})";
constexpr double kFrameSlack = 0.021;

// The ads and connectivity subsystem in a running game: the real profile making the real ad
// controller, the local ad network as the headless game runs it (ads play to their end unless
// closed), the connectivity checker asking a server on 127.0.0.1, and the white fade that starts
// each run. What the screens would do (the play button's choice, a defeat, the start screen
// opening) the test does through the same records and profile calls.
class AdsScenarioTest : public adstest::AdsGameFixture {
protected:
    void Boot(const std::string& ads = "") {
        network = &InstallLocal(ads);
        Checker();
        scene->CreateGameObject("StartGameFadeScreen")->AddComponent<UI::StartGameFadeScreen>();
        Profile::SetAdControllerFactory([]() -> GameCore::IAdController* { return AdMobController::CreateForProfile(); });
        Profile::Instance();
        controller = scene->FindObjectOfType<AdMobController>();
        ASSERT_NE(controller, nullptr);
        // The start screen's set-up marks a fresh run.
        Profile::Instance().SetIsOneLive(true);
        Frame();
    }
    Profile& profile() { return Profile::Instance(); }

    // The first run starts from the load screen.
    void FirstRun() {
        Post(StartGameFadeScreenEventData{});
        RunToRunStart();
    }
    // The play button: the interstitial when the profile allows it, which starts the run once it
    // closes; the run at once otherwise.
    void PressPlay(bool waitForTheRun = true) {
        if (profile().InterstitialIsLoad()) {
            Post(PLayAdvertismentEventData(ADSType::AdToTry));
        } else {
            Post(StartScreenEventData(ObjectStatus::Disable));
            Post(StartGameFadeScreenEventData{});
        }
        if (waitForTheRun) RunToRunStart();
    }
    void RunToRunStart() {
        const int before = Count(kRunStarts);
        ASSERT_TRUE(RunUntil([&] { return Count(kRunStarts) > before; }, 10));
        // And the check that began with the run has had its answer.
        ASSERT_TRUE(RunUntil([&] { return checker->ChecksRunning() == 0; }, 10));
        // The player climbs a while.
        Run(kRunLength);
    }
    static constexpr double kRunLength = 3.0;
    // The defeat panel opening.
    void Defeat() { profile().GetBestScore(false); }
    // The start screen opening, and its set-up of the next run.
    void BackToStartScreen() {
        Post(RemoveAllLevelEventData{});
        profile().StartScreenActivity();
        profile().SetIsOneLive(true);
    }
    void PlayRunsUntilTheInterstitialMayShow() {
        FirstRun();
        for (int run = 1; run <= 4; ++run) {
            Defeat();
            BackToStartScreen();
            if (run < 4) {
                EXPECT_FALSE(profile().InterstitialIsLoad()) << "after run " << run;
                PressPlay();
            }
        }
        EXPECT_EQ(Count(kShowInterstitial), 0);
    }
    const engine::AdOverlayState& Overlay() const { return network->Overlay(); }

    engine::LocalAdNetwork* network = nullptr;
    AdMobController* controller = nullptr;
};

TEST_F(AdsScenarioTest, TheInterstitialShowsBeforeTheFifthRunAndTheRunStartsOneSecondAfterItCloses) {
    Boot();
    PlayRunsUntilTheInterstitialMayShow();
    ASSERT_TRUE(profile().InterstitialIsLoad());
    Forget();
    PressPlay(/*waitForTheRun=*/false);
    Frame();
    EXPECT_TRUE(Overlay().fullScreenShowing);
    EXPECT_EQ(Overlay().format, engine::AdFormat::Interstitial);
    EXPECT_TRUE(blocker->IsBlocking());
    EXPECT_EQ(Count(kStartFade), 0);

    ASSERT_TRUE(RunUntil([&] { return Count(kRunStarts) > 0; }, 20));
    EXPECT_FALSE(blocker->IsBlocking());
    EXPECT_NEAR(TimeOf("ad interstitial closed") - TimeOf("ad interstitial shown"), 5.0, kFrameSlack);
    EXPECT_NEAR(TimeOf(kStartFade) - TimeOf("ad interstitial closed"), 1.0, kFrameSlack);
    EXPECT_EQ(Lines({"ad interstitial", "StartScreen", "StartGameFade", "StartGameEvent", "analytics ads_show"}),
              (Strings{"ad interstitial shown", "ad interstitial closed",
                       "analytics ads_show_on_start_1", kCloseStartScreen, kStartFade, kRunStarts}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Ads_try_show"), 1);
}

TEST_F(AdsScenarioTest, AnInterstitialClosedOfflineLeavesTheStartScreenOpen) {
    Boot();
    PlayRunsUntilTheInterstitialMayShow();
    PressPlay(/*waitForTheRun=*/false);
    Frame();
    ASSERT_TRUE(Overlay().fullScreenShowing);
    // While it shows, a check ends without reaching any server.
    checker->uris = {httptest::HttpTestServer::RefusedUrl()};
    checker->InternetCheckEventCallback({});
    Forget();
    ASSERT_TRUE(RunUntil([&] { return !Overlay().fullScreenShowing; }, 10));
    Run(3);
    EXPECT_FALSE(checker->IsConnection());
    EXPECT_FALSE(blocker->IsBlocking());
    EXPECT_EQ(Count(kCloseStartScreen), 0);
    EXPECT_EQ(Count(kStartFade), 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Ads_try_show"));
}

TEST_F(AdsScenarioTest, ARewardedContinueRestartsTheStoreyOneSecondAfterTheReward) {
    Boot();
    FirstRun();
    Defeat();
    ASSERT_TRUE(profile().RewardIsLoad());
    Forget();
    Post(PLayAdvertismentEventData(ADSType::AdToReward));
    ASSERT_TRUE(RunUntil([&] { return Count("RestartEventData") > 0; }, 20));
    EXPECT_NEAR(TimeOf("RestartEventData") - TimeOf("ad rewarded rewarded"), 1.0, kFrameSlack);
    EXPECT_EQ(Lines({"RestartEventData", "DefeatPanelEventData", "ad rewarded"}),
              (Strings{"ad rewarded shown", "ad rewarded rewarded", "ad rewarded closed", "RestartEventData",
                       "DefeatPanelEventData"}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Ads_reward_watch"), 1);
    EXPECT_FALSE(profile().RewardIsLoad());
    // Ten seconds after the close a fresh continue ad is on its way, and loads.
    ASSERT_TRUE(RunUntil([&] { return profile().RewardIsLoad(); }, 20));
    EXPECT_NEAR(engine::Time::time - TimeOf("ad rewarded closed"), 11.0, 2 * kFrameSlack);
}

TEST_F(AdsScenarioTest, ARewardedCoinGiftAddsExactlyOneHundredOneSecondAfterTheReward) {
    Boot();
    FirstRun();
    Defeat();
    BackToStartScreen();  // the tutorial coin goes first
    ASSERT_EQ(Count(kTutorialCoin), 1);
    Defeat();
    Forget();
    BackToStartScreen();
    ASSERT_EQ(Lines({"FreeCoin"}), Strings{kAdsCoin});
    const int coins = engine::PlayerPrefs::GetInt("Coins");
    Post(PLayAdvertismentEventData(ADSType::AdCoinReward));
    Run(10);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Coins"), coins + 100);
    EXPECT_EQ(Lines({"CoinEventData"}), Strings{kHundredCoins});
    EXPECT_NEAR(TimeOf(kHundredCoins) - TimeOf("ad rewarded rewarded"), 1.0, kFrameSlack);
}

TEST_F(AdsScenarioTest, ARewardedAdClosedEarlyGrantsNothingAndGreysTheAdsButton) {
    Boot();
    FirstRun();
    Defeat();
    ASSERT_TRUE(profile().RewardIsLoad());
    Forget();
    Post(PLayAdvertismentEventData(ADSType::AdToReward));
    Run(2);
    ASSERT_TRUE(Overlay().closeShown);
    EXPECT_TRUE(network->PressClose());  // the script's ad-close
    Run(8);
    EXPECT_EQ(Count("ad rewarded rewarded"), 0);
    EXPECT_EQ(Count("RestartEventData"), 0);
    EXPECT_EQ(Count(R"(RewardAdEventData {"status":"Disable"})"), 1);
    EXPECT_FALSE(profile().RewardIsLoad());
    EXPECT_FALSE(blocker->IsBlocking());
}

TEST_F(AdsScenarioTest, FailedLoadsAreRetriedAfterTheWaitOfTheirKind) {
    Boot("fail=test-reward:2,fail=test-interstitial:1,fail=test-coin-reward:1");
    ASSERT_TRUE(RunUntil([&] { return controller->CoinRewardIsLoaded(); }, 60));
    Run(1);
    const double started = TimeOf("ad rewarded failed");
    auto renewals = [&](const std::string& type) {
        std::vector<double> offsets;
        for (int i = 0; TimeOf(R"(CreateNewAdPlacementEventData {"adsType":")" + type + "\"}", i) >= 0; ++i)
            offsets.push_back(TimeOf(R"(CreateNewAdPlacementEventData {"adsType":")" + type + "\"}", i) - started);
        return offsets;
    };
    auto near = [](std::vector<double> got, std::vector<double> want) {
        if (got.size() != want.size()) return false;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::abs(got[i] - want[i]) > 0.05) return false;
        return true;
    };
    // Each load takes the network's second; the wait follows each failure.
    EXPECT_TRUE(near(renewals("AdToReward"), {10.0, 21.0})) << ::testing::PrintToString(renewals("AdToReward"));
    EXPECT_TRUE(near(renewals("AdToTry"), {20.0})) << ::testing::PrintToString(renewals("AdToTry"));
    EXPECT_TRUE(near(renewals("AdCoinReward"), {30.0})) << ::testing::PrintToString(renewals("AdCoinReward"));
    EXPECT_TRUE(controller->InterstitialIsLoaded());
    EXPECT_TRUE(controller->RewardIsLoaded());
}

TEST_F(AdsScenarioTest, TheBannerComesAfterTheFourthTryOnlineIsReplacedEveryFifteenSecondsAndGoesAtTheStartScreen) {
    Boot("fail=interstitial");  // no interstitial in the way of the fifth run
    PlayRunsUntilTheInterstitialMayShow();
    EXPECT_EQ(Count("ad banner loaded"), 0);
    Forget();
    PressPlay();
    ASSERT_TRUE(RunUntil([&] { return Overlay().bannerShown; }, 5));
    const double first = TimeOf("ad banner loaded");

    // The replacement loads with the network's latency; the old banner stays up meanwhile.
    bool gap = false;
    ASSERT_TRUE(RunUntil([&] {
        gap |= !Overlay().bannerShown;
        return Count("ad banner loaded") == 2;
    }, 20));
    EXPECT_NEAR(TimeOf("ad banner loaded", 1) - first, 15.0, kFrameSlack);
    EXPECT_FALSE(gap) << "the strip never blinked out while its banner was replaced";

    // The settings screen stops game time: the banner stays as it is.
    engine::Time::timeScale = 0;
    Run(40);
    EXPECT_EQ(Count("ad banner loaded"), 2);
    EXPECT_TRUE(Overlay().bannerShown);
    engine::Time::timeScale = 1;
    ASSERT_TRUE(RunUntil([&] { return Count("ad banner loaded") == 3; }, 20));

    Defeat();
    BackToStartScreen();
    Frame();
    EXPECT_FALSE(Overlay().bannerShown);
    Run(30);
    EXPECT_EQ(Count("ad banner loaded"), 3);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), std::string("@@@ banet - BannerView(test-banner)")), 3);
}

TEST_F(AdsScenarioTest, TheTutorialCoinThenFreeCoinsFiveMinutesOfServerTimeApartAcrossTheMonthsEnd) {
    Boot();
    server.SetDate("Wed, 31 Jan 2024 23:53:00 GMT");
    FirstRun();
    Defeat();
    BackToStartScreen();
    EXPECT_EQ(Lines({"FreeCoin"}), Strings{kTutorialCoin});

    auto runAndReturn = [&](const std::string& date) {
        server.SetDate(date);
        Forget();
        PressPlay();
        Defeat();
        BackToStartScreen();
        return Lines({"FreeCoinEventData {\"coinType\":\"Free", "FreeCoinEventData {\"coinType\":\"Tut"});
    };
    EXPECT_EQ(runAndReturn("Wed, 31 Jan 2024 23:57:59 GMT"), Strings{});
    EXPECT_EQ(runAndReturn("Thu, 01 Feb 2024 00:03:00 GMT"), Strings{kFreeCoin});
    EXPECT_EQ(runAndReturn("Thu, 01 Feb 2024 00:07:59 GMT"), Strings{});
    EXPECT_EQ(runAndReturn("Thu, 01 Feb 2024 00:08:00 GMT"), Strings{kFreeCoin});
}

TEST_F(AdsScenarioTest, OfflineEverythingThatNeedsTheNetworkIsOff) {
    GameCore::InternetGameConection::SetAddressOverride(std::vector<std::string>{});
    Boot();
    EXPECT_TRUE(checker->uris.empty());
    PlayRunsUntilTheInterstitialMayShow();
    ASSERT_TRUE(controller->InterstitialIsLoaded());
    ASSERT_TRUE(controller->RewardIsLoaded());
    ASSERT_TRUE(controller->CoinRewardIsLoaded());
    EXPECT_FALSE(profile().InterstitialIsLoad());
    EXPECT_FALSE(profile().RewardIsLoad());
    Forget();
    PressPlay();
    Defeat();
    BackToStartScreen();
    Run(20);
    EXPECT_EQ(Count(kShowInterstitial), 0);
    EXPECT_EQ(Lines({"FreeCoinEventData", "RateUs", "ad banner"}), Strings{});
    EXPECT_EQ(server.Requests(), 0);

    // A reward that comes while offline grants nothing.
    const int coins = engine::PlayerPrefs::GetInt("Coins");
    Post(PLayAdvertismentEventData(ADSType::AdCoinReward));
    Run(10);
    EXPECT_EQ(Count("ad rewarded rewarded"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Coins"), coins);
}

TEST_F(AdsScenarioTest, ASilentServerNeverHoldsTheFrameAndTheNextAddressAnswers) {
    waitForHttp = false;
    httptest::HttpTestServer silent;
    silent.SetReply(httptest::Reply::Silent);
    Boot();
    checker->uris = {silent.Url(), server.Url()};
    checker->SetTimeouts(2.0, 2.0);
    server.SetDate("Wed, 31 Jan 2024 10:00:00 GMT");
    Post(StartGameFadeScreenEventData{});
    // The run starts while the first server keeps quiet.
    ASSERT_TRUE(RunUntil([&] { return Count(kRunStarts) > 0; }, 5));
    Run(0.5);
    EXPECT_EQ(checker->ChecksRunning(), 1);
    EXPECT_FALSE(checker->IsConnection());
    // From here on each answer is waited for, once its request is out.
    waitForHttp = true;
    ASSERT_TRUE(engine::HttpClient::Default().WaitUntilIdle(std::chrono::seconds(10)));
    ASSERT_TRUE(RunUntil([&] { return checker->ChecksRunning() == 0; }, 30));
    EXPECT_TRUE(checker->IsConnection());
    EXPECT_EQ(server.Requests(), 1);
}

} // namespace
