/*
 * Drives AdMobController through bus events and a scripted ad network, and checks when placements
 * exist, when they count as loaded and when banners come and go. Most tests first bring the
 * service up with Initialise, then answer the three requests with LoadAll; banner tests also call
 * AllowBanner. Loads, closes and the service start happen when a test says so, and game time moves
 * only as frames run, so waits can be checked to the frame.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/ads/AdMobBannerAD.h"
#include "game/ads/AdMobCoinRewardAD.h"
#include "game/ads/AdMobController.h"
#include "game/ads/AdMobInterstitialAd.h"
#include "game/ads/AdMobRewardAd.h"
#include "game/ads/AdUnits.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/CoinRewardAdActivityEventData.h"
#include "game/core/events/CreateNewAdPlacementEventData.h"
#include "game/core/events/InterstitialAdLoadActivityEventData.h"
#include "game/core/events/PLayAdvertismentEventData.h"
#include "game/core/events/RemoveAllLevelEventData.h"
#include "game/core/events/RewardAdLoadActivityEventData.h"
#include "game/core/events/StartGameEventData.h"
#include "tests/game/AdsGameFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;
using namespace Quorvane::EventBusSystem;
using adstest::Strings;
using engine::ScriptedAdNetwork;

namespace {

class AdControllerTest : public adstest::AdsGameFixture {
protected:
    void SetUp() override {
        // The base set-up goes first because it resets the bus and makes the scene. The network is
        // installed before the controller exists, so the controller's requests reach the scripted
        // one.
        AdsGameFixture::SetUp();
        network = &InstallScripted();
        controller = AdMobController::CreateForProfile();
    }

    // Initialisation completes and the three placements ask for their advertisements.
    void Initialise() {
        // By the end of this frame the controller has asked the service to start, so there is
        // something to complete. Of the two frames after completion, the placements need one to be
        // made and one to ask for their advertisements.
        Frame();
        network->CompleteInitialization();
        Frame();
        Frame();
    }
    void LoadAll() {
        // Needs Initialise first: each of the three units must already have an advertisement to
        // load. The frame afterwards lets the news reach the controller.
        for (std::string_view unit : {AdUnits::Interstitial, AdUnits::Reward, AdUnits::CoinReward}) network->Latest(unit)->Load();
        Frame();
    }
    // The frame a banner placement is made, and the next, when it asks for its banner.
    void TwoFrames() {
        Frame();
        Frame();
    }
    // Destroyed banners drop out of this count but stay in BannersMade, so a replacement shows as
    // one alive and two made.
    int BannersAlive() const { return network->CountAlive(AdUnits::Banner); }
    int BannersMade() const { return network->Count(AdUnits::Banner); }
    void AllowBanner() {
        // A banner needs both this flag and a connection. GoOnline runs frames until its check
        // ends, so game time has moved on when this returns.
        engine::PlayerPrefs::SetInt("CanShowTryAds", 1);
        GoOnline();
    }

    // Borrowed: AdNetwork owns the object until TearDown installs null in its place.
    ScriptedAdNetwork* network = nullptr;
    AdMobController* controller = nullptr;
};

TEST_F(AdControllerTest, PlacementsComeOnlyOnceTheServiceIsUpInTheirOrder) {
    Frame();
    EXPECT_EQ(network->InitializeCalls(), 1);
    // Asking is not enough: 250 frames without a completed start must bring no placement.
    Run(5);
    EXPECT_TRUE(network->Ads().empty());
    EXPECT_EQ(controller->InterstitialPlacement(), nullptr);

    network->CompleteInitialization();
    Frame();
    Frame();
    ASSERT_EQ(network->Ads().size(), 3u);
    EXPECT_EQ(network->Ads()[0]->adUnitId, AdUnits::Reward);
    EXPECT_EQ(network->Ads()[1]->adUnitId, AdUnits::Interstitial);
    EXPECT_EQ(network->Ads()[2]->adUnitId, AdUnits::CoinReward);
    EXPECT_NE(controller->InterstitialPlacement(), nullptr);
    EXPECT_NE(controller->RewardPlacement(), nullptr);
    EXPECT_NE(controller->CoinRewardPlacement(), nullptr);
}

TEST_F(AdControllerTest, TheQueriesFollowLoadAndUnloadAndNeedALivePlacement) {
    Initialise();
    EXPECT_FALSE(controller->InterstitialIsLoaded());
    LoadAll();
    EXPECT_TRUE(controller->InterstitialIsLoaded());
    EXPECT_TRUE(controller->RewardIsLoaded());
    EXPECT_TRUE(controller->CoinRewardIsLoaded());

    // No frame runs between these posts and the queries, so the controller has to take the status
    // in during the post itself. None counts as not loaded, like Unload.
    Post(InterstitialAdLoadActivityEventData(AdLoadStatus::Unload));
    Post(RewardAdLoadActivityEventData(AdLoadStatus::None));
    Post(CoinRewardAdActivityEventData(AdLoadStatus::Unload));
    EXPECT_FALSE(controller->InterstitialIsLoaded());
    EXPECT_FALSE(controller->RewardIsLoaded());
    EXPECT_FALSE(controller->CoinRewardIsLoaded());

    // A flag set with no placement behind it offers nothing.
    Post(InterstitialAdLoadActivityEventData(AdLoadStatus::Load));
    scene->Destroy(&controller->InterstitialPlacement()->gameObject());
    Frame();
    EXPECT_FALSE(controller->InterstitialIsLoaded());
}

TEST_F(AdControllerTest, AReloadingPlacementIsReplacedAndTheNewOnesLoadCounts) {
    Initialise();
    LoadAll();
    ScriptedAdNetwork::Ad* first = network->Latest(AdUnits::Reward);
    Post(PLayAdvertismentEventData(ADSType::AdToReward));
    first->Close();
    Frame();
    EXPECT_FALSE(controller->RewardIsLoaded());
    // The continue placement waits 10 s before it asks to be replaced; the extra 0.1 s is five
    // frames for the new placement to be made and to request its advertisement.
    Run(10.1);
    ScriptedAdNetwork::Ad* second = network->Latest(AdUnits::Reward);
    ASSERT_NE(second, first);
    EXPECT_TRUE(first->destroyed);
    // The load of the earlier advertisement must not carry over to the new one.
    EXPECT_FALSE(controller->RewardIsLoaded());
    second->Load();
    Frame();
    EXPECT_TRUE(controller->RewardIsLoaded());
    EXPECT_EQ(network->CountAlive(AdUnits::Reward), 1);
}

TEST_F(AdControllerTest, ShowRequestsReachTheirPlacementOnlyWhenItIsLoaded) {
    Initialise();
    Post(PLayAdvertismentEventData(ADSType::AdToTry));
    EXPECT_EQ(network->Latest(AdUnits::Interstitial)->shows, 0);
    EXPECT_FALSE(blocker->IsBlocking());

    LoadAll();
    struct Case {
        ADSType type;
        std::string_view unit;
    };
    for (const Case& c : {Case{ADSType::AdToTry, AdUnits::Interstitial}, Case{ADSType::AdToReward, AdUnits::Reward},
                          Case{ADSType::AdCoinReward, AdUnits::CoinReward}}) {
        Post(PLayAdvertismentEventData(c.type));
        EXPECT_EQ(network->Latest(c.unit)->shownWhileLoaded, 1) << c.unit;
    }
    // Summed over all advertisements, so a show that went to the wrong placement would be noticed
    // too.
    int shows = 0;
    for (const auto& ad : network->Ads()) shows += ad->shows;
    Post(PLayAdvertismentEventData(ADSType::AdBanner));
    Post(PLayAdvertismentEventData(static_cast<ADSType>(42)));
    int after = 0;
    for (const auto& ad : network->Ads()) after += ad->shows;
    EXPECT_EQ(after, shows);
}

TEST_F(AdControllerTest, ARequestForANewBannerPlacementMakesNothing) {
    Initialise();
    const std::size_t made = network->Ads().size();
    Post(CreateNewAdPlacementEventData(ADSType::AdBanner));
    Run(1);
    EXPECT_EQ(network->Ads().size(), made);
}

TEST_F(AdControllerTest, AServiceThatNeverStartsOffersNothingButBannersStillCome) {
    AllowBanner();
    Run(30);
    EXPECT_FALSE(controller->InterstitialIsLoaded());
    EXPECT_EQ(controller->RewardPlacement(), nullptr);
    Post(StartGameEventData{});
    Run(1);
    EXPECT_EQ(BannersAlive(), 1);
}

TEST_F(AdControllerTest, NoBannerBeforeEnoughTriesOrWhileOffline) {
    Initialise();
    GoOnline();
    // Online but without the flag; the second half has the flag but no connection. Each run of 20
    // s outlasts the 15 s banner interval.
    Post(StartGameEventData{});
    Run(20);
    EXPECT_EQ(BannersMade(), 0);
    Post(RemoveAllLevelEventData{});

    engine::PlayerPrefs::SetInt("CanShowTryAds", 1);
    GoOffline();
    Post(StartGameEventData{});
    Run(20);
    EXPECT_EQ(BannersMade(), 0);
    EXPECT_TRUE(controller->BannerAction.empty());
}

TEST_F(AdControllerTest, AnArmedBannerIsReplacedEveryFifteenSecondsOfGameTimeAndStandsStillWhilePaused) {
    AllowBanner();
    Initialise();
    Post(StartGameEventData{});
    const double armed = engine::Time::time;
    TwoFrames();
    EXPECT_EQ(BannersMade(), 1);
    const double second = controller->BannerTimer();
    // The timer is set in the first frame after the start, hence a tolerance of one 0.02 s frame
    // and a little for rounding.
    EXPECT_NEAR(second, armed + 15, 0.021);
    // Made in the frame the timer is reached; its banner asked for a frame later.
    ASSERT_TRUE(RunUntil([&] { return BannersMade() == 2; }));
    EXPECT_NEAR(engine::Time::time, second + kFrame, 0.001);
    EXPECT_EQ(BannersAlive(), 1);

    engine::Time::timeScale = 0;
    // With the time scale at 0 these 3000 frames add no game time, so the timer is not reached.
    Run(60);
    EXPECT_EQ(BannersMade(), 2);
    engine::Time::timeScale = 1;
    // Game time stands one frame past the second banner's due time. The third is due 15 s after
    // that time and asked for a frame later, which is just where this run ends.
    Run(15);
    EXPECT_EQ(BannersMade(), 3);
    EXPECT_EQ(BannersAlive(), 1);
}

TEST_F(AdControllerTest, TheStartScreenRemovesTheBannerAndDisarmsTheTimerWhichKeepsItsTime) {
    AllowBanner();
    Initialise();
    Post(StartGameEventData{});
    Run(5);
    ASSERT_EQ(BannersAlive(), 1);
    Post(RemoveAllLevelEventData{});
    EXPECT_EQ(BannersAlive(), 0);
    EXPECT_TRUE(controller->BannerAction.empty());
    Run(30);
    EXPECT_EQ(BannersMade(), 1);

    // Again at once: nothing to remove, nothing armed.
    Post(RemoveAllLevelEventData{});
    EXPECT_TRUE(controller->BannerAction.empty());

    // A run soon after the last banner waits for the timer; this one starts well after it.
    const double timer = controller->BannerTimer();
    Post(StartGameEventData{});
    TwoFrames();
    EXPECT_EQ(BannersMade(), 2);
    EXPECT_GT(controller->BannerTimer(), timer);
}

TEST_F(AdControllerTest, ARunStartedSoonAfterTheLastBannerWaitsForItsTimer) {
    AllowBanner();
    Initialise();
    Post(StartGameEventData{});
    Frame();
    const double due = controller->BannerTimer();
    Run(3);
    Post(RemoveAllLevelEventData{});
    Post(StartGameEventData{});
    // Watches the timer, which moves in the frame it is reached, and not the banner count, which
    // follows a frame later. So the time matches the due time without an added frame.
    ASSERT_TRUE(RunUntil([&] { return controller->BannerTimer() > due; }));
    EXPECT_NEAR(engine::Time::time, due, 0.001);
}

} // namespace
