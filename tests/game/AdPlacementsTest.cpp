/*
 * Exercises the interstitial, continue reward, coin reward and banner placements on a scene with
 * no controller, so a request for a replacement stays a line in the fixture's record and nothing
 * new is made. A test places a component, lets its first frame request an advertisement, then
 * plays the network by hand: load, fail, reward or close. It then reads the recorded posts and
 * analytics for order, number and game time. Forget clears that record, so calling it just before
 * an action leaves only what the action caused.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/ads/AdMobBannerAD.h"
#include "game/ads/AdMobCoinRewardAD.h"
#include "game/ads/AdMobInterstitialAd.h"
#include "game/ads/AdMobRewardAd.h"
#include "game/ads/AdUnits.h"
#include "tests/game/AdsGameFixture.h"

using namespace Quorvane::GameCore;
using adstest::Strings;
using engine::ScriptedAdNetwork;

namespace {

// One frame of 0.02 s plus a little for rounding: a timed step can land a frame late.
constexpr double kFrameSlack = 0.021;

// These lines repeat what the fixture records for a post: the type name, a space and the fields as
// JSON. Count and TimeOf compare whole strings, so a single differing character makes an event
// look absent.
const std::string kInterstitialLoad = R"(InterstitialAdLoadActivityEventData {"status":"Load"})";
const std::string kInterstitialUnload = R"(InterstitialAdLoadActivityEventData {"status":"Unload"})";
const std::string kRewardLoad = R"(RewardAdLoadActivityEventData {"status":"Load"})";
const std::string kRewardUnload = R"(RewardAdLoadActivityEventData {"status":"Unload"})";
const std::string kRewardButtonGrey = R"(RewardAdEventData {"status":"Disable"})";
const std::string kCoinLoad = R"(CoinRewardAdActivityEventData {"status":"Load"})";
const std::string kCoinUnload = R"(CoinRewardAdActivityEventData {"status":"Unload"})";
const std::string kNewInterstitial = R"(CreateNewAdPlacementEventData {"adsType":"AdToTry"})";
const std::string kNewReward = R"(CreateNewAdPlacementEventData {"adsType":"AdToReward"})";
const std::string kNewCoin = R"(CreateNewAdPlacementEventData {"adsType":"AdCoinReward"})";
const std::string kCloseStartScreen = R"(StartScreenEventData {"objectStatus":"Disable"})";
// An event without fields is recorded by its type name alone, with no JSON after it.
const std::string kStartFade = "StartGameFadeScreenEventData";
const std::string kHundredCoins = R"(CoinEventData {"value":100})";

class AdPlacementsTest : public adstest::AdsGameFixture {
protected:
    template <class T>
    T* Place(const char* name) {
        // Adding the component requests nothing yet; that happens in the next Frame.
        return scene->CreateGameObject(name)->AddComponent<T>();
    }
    // Makes the placement ask for its advertisement (on its first frame) and has it load.
    ScriptedAdNetwork::Ad& Loaded(std::string_view adUnit) {
        // The first frame makes the request, the second delivers the load. The returned reference
        // can still be read after the advertisement is destroyed, which tests use to check its
        // destroyed flag.
        Frame();
        ScriptedAdNetwork::Ad* ad = network->Latest(adUnit);
        EXPECT_NE(ad, nullptr);
        ad->Load();
        Frame();
        return *ad;
    }
    bool PlacementGone(const char* name) const { return scene->Find(name, true) == nullptr; }

    void SetUp() override {
        AdsGameFixture::SetUp();
        network = &InstallScripted();
    }

    ScriptedAdNetwork* network = nullptr;
};

TEST_F(AdPlacementsTest, TheInterstitialAsksForItsAdBeforeItsFirstFrameAndShowsOnlyWhenLoaded) {
    auto* placement = Place<AdMobInterstitialAd>("AdMobInterstitialAd");
    EXPECT_EQ(network->Count(AdUnits::Interstitial), 0);
    Frame();
    ScriptedAdNetwork::Ad* ad = network->Latest(AdUnits::Interstitial);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->loads, 1);

    // Too early: the request is out but nothing has loaded, so neither a show nor the blocker may
    // follow.
    placement->ShowInterstetialAd();
    EXPECT_EQ(ad->shows, 0);
    EXPECT_FALSE(blocker->IsBlocking());

    ad->Load();
    Frame();
    EXPECT_EQ(Count(kInterstitialLoad), 1);
    EXPECT_TRUE(placement->GetLoadedStatus());
    placement->ShowInterstetialAd();
    EXPECT_EQ(ad->shownWhileLoaded, 1);
    EXPECT_TRUE(blocker->IsBlocking());
    // One show uses the advertisement up, so the placement no longer counts as loaded.
    EXPECT_FALSE(placement->GetLoadedStatus());
}

TEST_F(AdPlacementsTest, AnInterstitialClosedOnlineStartsTheRunOneSecondLaterAndIsReplacedTwentySecondsOn) {
    // Being online decides what a close leads to: with a connection the run starts, without one
    // the placement just reloads.
    GoOnline();
    auto* placement = Place<AdMobInterstitialAd>("AdMobInterstitialAd");
    ScriptedAdNetwork::Ad& ad = Loaded(AdUnits::Interstitial);
    placement->ShowInterstetialAd();
    Forget();
    ad.Close();
    Frame();
    const double closed = engine::Time::time;
    EXPECT_FALSE(blocker->IsBlocking());
    // The store starts empty, so this first close brings the count to 1, the same number the
    // analytics name ends in.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Ads_try_show"), 1);
    EXPECT_EQ(Count("analytics ads_show_on_start_1"), 1);

    ASSERT_TRUE(RunUntil([&] { return Count(kNewInterstitial) > 0; }));
    EXPECT_EQ(Lines({"StartScreen", "StartGameFade", "Interstitial", "CreateNew"}),
              (Strings{kCloseStartScreen, kStartFade, kInterstitialUnload, kNewInterstitial}));
    EXPECT_NEAR(TimeOf(kStartFade) - closed, 1.0, kFrameSlack);
    // The 20 s count from the unload, which follows the start of the run, not from the close. The
    // replacement is therefore asked for about 21 s after the close.
    EXPECT_NEAR(TimeOf(kNewInterstitial) - TimeOf(kInterstitialUnload), 20.0, kFrameSlack);
    EXPECT_TRUE(ad.destroyed);
    // The advertisement is destroyed with the request for a replacement, but the placement's
    // object leaves the scene a frame later.
    Frame();
    EXPECT_TRUE(PlacementGone("AdMobInterstitialAd"));
}

TEST_F(AdPlacementsTest, AnInterstitialClosedOfflineLeavesTheStartScreenAndReloadsAtOnce) {
    // No connection check has run in this test, and the placement treats that as being offline.
    auto* placement = Place<AdMobInterstitialAd>("AdMobInterstitialAd");
    ScriptedAdNetwork::Ad& ad = Loaded(AdUnits::Interstitial);
    placement->ShowInterstetialAd();
    Forget();
    ad.Close();
    Frame();
    EXPECT_FALSE(blocker->IsBlocking());
    // Posted in the frame of the close, without the one-second pause of the online case, so the 20
    // s start at once.
    EXPECT_EQ(Count(kInterstitialUnload), 1);
    ASSERT_TRUE(RunUntil([&] { return Count(kNewInterstitial) > 0; }));
    EXPECT_NEAR(TimeOf(kNewInterstitial) - TimeOf(kInterstitialUnload), 20.0, kFrameSlack);
    EXPECT_EQ(Count(kStartFade), 0);
    EXPECT_EQ(Count(kCloseStartScreen), 0);
    // Offline, the close is not counted: the key is not even created.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Ads_try_show"));
}

TEST_F(AdPlacementsTest, AFailedLoadReloadsAfterTheWaitOfItsKind) {
    struct Case {
        const char* object;
        std::string_view unit;
        std::string unload, renew;
        double wait;
    };
    // The last number is the wait in seconds between the unload and the request for a replacement:
    // 20, 10 and 30.
    for (const Case& c : {Case{"AdMobInterstitialAd", AdUnits::Interstitial, kInterstitialUnload, kNewInterstitial, 20},
                          Case{"AdMobRewardAd", AdUnits::Reward, kRewardUnload, kNewReward, 10},
                          Case{"AdMobCoinRewardAD", AdUnits::CoinReward, kCoinUnload, kNewCoin, 30}}) {
        SCOPED_TRACE(c.object);
        // Clears the events of the previous kind, so the counts and times below belong to this
        // one.
        Forget();
        if (c.unit == AdUnits::Interstitial) Place<AdMobInterstitialAd>(c.object);
        else if (c.unit == AdUnits::Reward) Place<AdMobRewardAd>(c.object);
        else Place<AdMobCoinRewardAD>(c.object);
        Frame();
        network->Latest(c.unit)->FailToLoad();
        ASSERT_TRUE(RunUntil([&] { return Count(c.renew) > 0; }));
        EXPECT_NEAR(TimeOf(c.renew) - TimeOf(c.unload), c.wait, kFrameSlack);
        // With no controller to make a replacement, the latest advertisement of the unit is still
        // the one that failed.
        EXPECT_TRUE(network->Latest(c.unit)->destroyed);
        Frame();
        EXPECT_TRUE(PlacementGone(c.object));
    }
}

TEST_F(AdPlacementsTest, AContinueRewardEarnedOnlineRestartsTheStoreyASecondLaterAndTheCloseReloads) {
    GoOnline();
    auto* placement = Place<AdMobRewardAd>("AdMobRewardAd");
    ScriptedAdNetwork::Ad& ad = Loaded(AdUnits::Reward);
    EXPECT_EQ(Count(kRewardLoad), 1);
    placement->ShowRewardAd();
    EXPECT_TRUE(blocker->IsBlocking());
    Forget();
    ad.EarnReward();
    Frame();
    const double rewarded = engine::Time::time;
    EXPECT_FALSE(blocker->IsBlocking());
    ad.Close();
    Frame();
    const double closed = engine::Time::time;

    ASSERT_TRUE(RunUntil([&] { return Count(kNewReward) > 0; }));
    // Reward and close each start a reload. With the reward at t and the close at t + 0.02, the
    // close's reload is due at t + 10.02; the reward's starts with the restart at t + 1 and would
    // be due at t + 11. These 2 s pass that moment, so a second request would show up in the list
    // and the count.
    Run(2);
    // Reading the list by time: the first line comes with the reward, the next three with the
    // close, the following four a second after the reward, and the last when the close's wait
    // ends.
    EXPECT_EQ(Lines({"Restart", "DefeatPanel", "RewardAd", "CreateNew", "analytics"}),
              (Strings{"analytics ads_restart_level_1", "analytics ads_closed_AdToReward", kRewardButtonGrey, kRewardUnload,
                       "RestartEventData", "DefeatPanelEventData", kRewardButtonGrey, kRewardUnload, kNewReward}));
    EXPECT_NEAR(TimeOf("RestartEventData") - rewarded, 1.0, kFrameSlack);
    EXPECT_NEAR(TimeOf(kNewReward) - closed, 10.0, kFrameSlack);
    EXPECT_EQ(Count(kNewReward), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Ads_reward_watch"), 1);
}

TEST_F(AdPlacementsTest, AContinueAdClosedBeforeItsRewardRestartsNothingAndGreysTheButton) {
    GoOnline();
    auto* placement = Place<AdMobRewardAd>("AdMobRewardAd");
    ScriptedAdNetwork::Ad& ad = Loaded(AdUnits::Reward);
    placement->ShowRewardAd();
    Forget();
    ad.Close();
    Frame();
    EXPECT_EQ(Lines({"RewardAd", "analytics"}), (Strings{"analytics ads_closed_AdToReward", kRewardButtonGrey, kRewardUnload}));
    // Outlasts both the one-second restart pause and the 10 s reload wait, so a restart that
    // should not come would have been recorded.
    Run(12);
    EXPECT_EQ(Count("RestartEventData"), 0);
    EXPECT_EQ(Count("DefeatPanelEventData"), 0);
    EXPECT_EQ(Count(kNewReward), 1);
}

TEST_F(AdPlacementsTest, ARewardEarnedOfflineIsLostAndAsksForOneReplacementOnly) {
    // The reward and the close arrive together: both start a reload, due in the same frame.
    for (bool coin : {false, true}) {
        SCOPED_TRACE(coin ? "coin reward" : "continue reward");
        Forget();
        std::string_view unit = coin ? AdUnits::CoinReward : AdUnits::Reward;
        if (coin) Place<AdMobCoinRewardAD>("AdMobCoinRewardAD")->ShowRewardAd();
        else Place<AdMobRewardAd>("AdMobRewardAd")->ShowRewardAd();
        ScriptedAdNetwork::Ad& ad = Loaded(unit);
        ad.EarnReward();
        ad.Close();
        // Long enough for the 30 s wait of the coin reward as well as the 10 s of the continue
        // reward.
        Run(35);
        EXPECT_EQ(Count(coin ? kNewCoin : kNewReward), 1);
        EXPECT_EQ(Count("RestartEventData"), 0);
        EXPECT_EQ(Count(kHundredCoins), 0);
    }
}

TEST_F(AdPlacementsTest, AFailedShowOnlyLogsAndKeepsThePlacement) {
    auto* placement = Place<AdMobRewardAd>("AdMobRewardAd");
    ScriptedAdNetwork::Ad& ad = Loaded(AdUnits::Reward);
    placement->ShowRewardAd();
    Forget();
    ad.FailToShow();
    // Longer than the 10 s reload wait, so a reload wrongly started by the failed show would have
    // posted its request by now.
    Run(15);
    EXPECT_EQ(Lines({"analytics", "Reward", "CreateNew"}), Strings{"analytics ads_reward_show_error"});
    EXPECT_FALSE(ad.destroyed);
}

TEST_F(AdPlacementsTest, TheBlockerStandsWhileAnAdShowsAndLetsGoSoonAfterAShowThatFailed) {
    auto* placement = Place<AdMobInterstitialAd>("AdMobInterstitialAd");
    ScriptedAdNetwork::Ad& ad = Loaded(AdUnits::Interstitial);
    placement->ShowInterstetialAd();
    // While an advertisement is showing, time alone must not lift the blocker; the close does.
    Run(30);
    EXPECT_TRUE(blocker->IsBlocking());
    ad.Close();
    Frame();
    EXPECT_FALSE(blocker->IsBlocking());

    // Nothing that hears of a failed show switches the blocker off: it lets go by itself.
    auto* reward = Place<AdMobRewardAd>("AdMobRewardAd");
    ScriptedAdNetwork::Ad& rewarded = Loaded(AdUnits::Reward);
    reward->ShowRewardAd();
    rewarded.FailToShow();
    // Stops five frames short of the grace period, and the next run ends 0.1 s past it, so the
    // release is pinned to that window.
    Run(AdsFadeScreen::GraceSeconds - 0.1);
    EXPECT_TRUE(blocker->IsBlocking());
    Run(0.2);
    EXPECT_FALSE(blocker->IsBlocking());
    EXPECT_FALSE(rewarded.destroyed);
}

TEST_F(AdPlacementsTest, ACoinRewardEarnedOnlineAddsOneHundredCoinsOnceASecondLaterAndTheCloseReloadsFirst) {
    GoOnline();
    auto* placement = Place<AdMobCoinRewardAD>("AdMobCoinRewardAD");
    ScriptedAdNetwork::Ad& ad = Loaded(AdUnits::CoinReward);
    EXPECT_EQ(Count(kCoinLoad), 1);
    placement->ShowRewardAd();
    Forget();
    ad.EarnReward();
    Frame();
    const double rewarded = engine::Time::time;
    // Puts the close between the reward and its coins. With the reward at t, the close falls at t
    // + 0.52, the coins at t + 1 and the replacement at t + 30.52.
    Run(0.5);
    ad.Close();
    Frame();
    const double closed = engine::Time::time;
    EXPECT_FALSE(blocker->IsBlocking());

    // The limit is raised from the default 120 s because the reward's own reload waits 600 s; the
    // 30 s wait of the close has to win.
    ASSERT_TRUE(RunUntil([&] { return Count(kNewCoin) > 0; }, 700));
    Run(2);
    // The unload appears twice: once with the close, and once with the coins, when the reward
    // starts its own reload.
    EXPECT_EQ(Lines({"Coin", "CreateNew", "analytics"}),
              (Strings{"analytics ads_coin_get_1", "analytics ads_closed_AdCoinReward", kCoinUnload, kHundredCoins,
                       kCoinUnload, kNewCoin}));
    EXPECT_NEAR(TimeOf(kHundredCoins) - rewarded, 1.0, kFrameSlack);
    EXPECT_NEAR(TimeOf(kNewCoin) - closed, 30.0, kFrameSlack);
}

TEST_F(AdPlacementsTest, ACoinRewardNeverClosedWaitsTenMinutesForItsReplacement) {
    GoOnline();
    auto* placement = Place<AdMobCoinRewardAD>("AdMobCoinRewardAD");
    ScriptedAdNetwork::Ad& ad = Loaded(AdUnits::CoinReward);
    placement->ShowRewardAd();
    // With no close to follow, the reward's own reload is the one left, and its 600 s count from
    // the moment the coins are added.
    ad.EarnReward();
    ASSERT_TRUE(RunUntil([&] { return Count(kNewCoin) > 0; }, 700));
    EXPECT_NEAR(TimeOf(kNewCoin) - TimeOf(kHundredCoins), 600.0, kFrameSlack);
}

TEST_F(AdPlacementsTest, ACoinAdClosedEarlyAddsNothingAndIsReplacedThirtySecondsLater) {
    GoOnline();
    auto* placement = Place<AdMobCoinRewardAD>("AdMobCoinRewardAD");
    ScriptedAdNetwork::Ad& ad = Loaded(AdUnits::CoinReward);
    placement->ShowRewardAd();
    Forget();
    ad.Close();
    Frame();
    EXPECT_EQ(Count(kCoinUnload), 1);
    ASSERT_TRUE(RunUntil([&] { return Count(kNewCoin) > 0; }));
    EXPECT_NEAR(TimeOf(kNewCoin) - TimeOf(kCoinUnload), 30.0, kFrameSlack);
    // The whole 30 s wait has passed by now, far beyond the one second after which earned coins
    // would arrive.
    EXPECT_EQ(Count(kHundredCoins), 0);
}

TEST_F(AdPlacementsTest, TheBannerStartsTheServiceAsksForAFullWidthStripAtTheBottomAndLogsItsRemoval) {
    auto* placement = Place<AdMobBannerAD>("AdMobBannerAD");
    Frame();
    // The banner placement starts the service by itself; no controller is there to do it.
    EXPECT_EQ(network->InitializeCalls(), 1);
    ScriptedAdNetwork::Ad* ad = network->Latest(AdUnits::Banner);
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->size.fullWidth);
    EXPECT_EQ(ad->size.height, 0);
    EXPECT_EQ(ad->position, engine::AdPosition::Bottom);
    EXPECT_EQ(ad->loads, 1);
    ad->Load();
    Frame();

    // Cleared so that the comparison below sees only the lines written by DestroyBanner.
    logs.clear();
    // Built before the removal, while the placement is still there to be asked for its id.
    const std::string object = "AdMobBannerAD #" + std::to_string(placement->gameObject().GetInstanceID());
    placement->DestroyBanner();
    EXPECT_EQ(logs, (Strings{"@@@ banet - BannerView(" + std::string(AdUnits::Banner) + ")", "@@@ go - " + object,
                             "@@@ go - " + object}));
    // Checked without a frame in between: the banner itself goes during the call, its object with
    // the next frame.
    EXPECT_TRUE(ad->destroyed);
    Frame();
    EXPECT_TRUE(PlacementGone("AdMobBannerAD"));
}

TEST_F(AdPlacementsTest, ABannerRemovedBeforeItWasEverRequestedStillLogsAndGoes) {
    auto* placement = Place<AdMobBannerAD>("AdMobBannerAD");
    const std::string object = "AdMobBannerAD #" + std::to_string(placement->gameObject().GetInstanceID());
    logs.clear();
    placement->DestroyBanner();
    // With no banner requested yet the first line says null, while both object lines are written
    // as usual.
    EXPECT_EQ(logs, (Strings{"@@@ banet - null", "@@@ go - " + object, "@@@ go - " + object}));
    Frame();
    EXPECT_TRUE(PlacementGone("AdMobBannerAD"));
    // Its first frame came before the end of the frame that removed it: what it asked for went with it.
    EXPECT_EQ(network->CountAlive(AdUnits::Banner), 0);
}

} // namespace
