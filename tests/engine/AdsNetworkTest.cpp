/*
 * Tests the local advertisement network against a clock that moves only when a test moves it. A
 * load or a show leaves a notification in a queue, and handlers hear of it when the queue is
 * drained, so most tests act on an advertisement, call At with a later time and then compare the
 * recorded strings in order. The installed network, the observer, the queue and the clock are
 * shared by the whole process; the fixture resets the clock and takes its observer and network
 * away after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalAdNetworkOptions.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

using engine::AdNetwork;
using engine::LocalAdNetwork;
using engine::LocalAdNetworkOptions;
using engine::Time;

namespace {

// A local network installed for the test, a clock the test moves, and every notification written
// down as "format event" in the order it was delivered, with what the advertisements' own handlers
// heard.
class LocalAdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        AdNetwork::SetNotificationObserver(
            [this](std::string_view format, std::string_view event) { trace.push_back(std::string(format) + " " + std::string(event)); });
    }
    // The observer captures this fixture, so it has to be cleared before the fixture is destroyed.
    void TearDown() override {
        AdNetwork::SetNotificationObserver({});
        AdNetwork::Install(nullptr);
        Time::Reset();
    }

    // Ownership goes to AdNetwork, so the returned reference is good only until the next Install
    // or TearDown. With autoClose left on, a full-screen advertisement closes itself when its
    // countdown ends, as no player is there to do it.
    LocalAdNetwork& Install(const std::string& settings, bool autoClose = true) {
        LocalAdNetworkOptions options = LocalAdNetworkOptions::Parse(settings);
        options.autoClose = autoClose;
        auto owned = std::make_unique<LocalAdNetwork>(options);
        LocalAdNetwork& network = *owned;
        AdNetwork::Install(std::move(owned));
        return network;
    }

    // Moves the unscaled clock to `seconds` and runs the frame's pump.
    void At(double seconds) {
        // The time is absolute, not a step: At(2) after At(1) moves the clock by one second.
        Time::realtimeSinceStartup = seconds;
        AdNetwork::Pump();
    }

    template <class Ad>
    void Listen(Ad& ad, const std::string& name) {
        // The name is captured by value because the handlers run long after this call has
        // returned.
        ad.LoadedEvent.Add([this, name] { heard.push_back(name + " loaded"); });
        ad.FailedToLoadEvent.Add([this, name](const engine::AdError&) { heard.push_back(name + " failed"); });
        // Banners have no opening, closing or reward events, so these branches must be dropped at
        // compile time for the template to accept a banner.
        if constexpr (std::is_base_of_v<engine::FullScreenAd, Ad>) {
            ad.OpeningEvent.Add([this, name] { heard.push_back(name + " opening"); });
            ad.FailedToShowEvent.Add([this, name](const engine::AdError&) { heard.push_back(name + " show-failed"); });
            ad.ClosedEvent.Add([this, name] { heard.push_back(name + " closed"); });
        }
        if constexpr (std::is_base_of_v<engine::RewardedAd, Ad>)
            ad.UserEarnedRewardEvent.Add([this, name](const engine::AdReward&) { heard.push_back(name + " reward"); });
    }

    std::vector<std::string> trace;
    std::vector<std::string> heard;
};

using Strings = std::vector<std::string>;

TEST(LocalAdNetworkOptionsTest, ReadsEverySettingAndDefaultsTheRest) {
    const LocalAdNetworkOptions defaults = LocalAdNetworkOptions::Parse("");
    EXPECT_EQ(defaults.fill, 1.0);
    EXPECT_EQ(defaults.latency, 1.0);
    EXPECT_TRUE(defaults.initializes);
    EXPECT_TRUE(defaults.loadFailures.empty());

    // The spaces before a key are ignored, and a repeated fail key adds a rule instead of
    // replacing the last one. A rule with no count is stored as -1, which sets no limit on the
    // failures.
    const LocalAdNetworkOptions o =
        LocalAdNetworkOptions::Parse(" fill=0.25, latency=0.5,duration=3,skip=2,fail=rewarded:2,fail=test-banner,"
                                     "showfail=interstitial,init=never");
    EXPECT_EQ(o.fill, 0.25);
    EXPECT_EQ(o.latency, 0.5);
    EXPECT_EQ(o.duration, 3.0);
    EXPECT_EQ(o.skip, 2.0);
    ASSERT_EQ(o.loadFailures.size(), 2u);
    EXPECT_EQ(o.loadFailures[0].target, "rewarded");
    EXPECT_EQ(o.loadFailures[0].count, 2);
    EXPECT_EQ(o.loadFailures[1].target, "test-banner");
    EXPECT_EQ(o.loadFailures[1].count, -1);
    EXPECT_EQ(o.showFailures, Strings{"interstitial"});
    EXPECT_FALSE(o.initializes);
}

TEST(LocalAdNetworkOptionsTest, RefusesWhatItCannotReadNamingThePair) {
    // Each string breaks one rule: a fill outside 0 to 1, text where a number belongs, letters
    // after a number, an unknown key, a missing value, a count that is a fraction or negative, or
    // a duration that is not a number.
    for (const char* settings : {"fill=2", "fill=-0.1", "fill=lots", "latency=", "latency=1s", "speed=3", "fill",
                             "fail=", "fail=rewarded:1.5", "fail=rewarded:-1", "init=sometimes", "duration=nan"}) {
        try {
            LocalAdNetworkOptions::Parse(settings);
            ADD_FAILURE() << settings << " was taken";
        } catch (const std::invalid_argument& e) {
            // None of these strings has a comma, so find returns npos and substr yields the whole
            // string, which the message must then contain.
            const std::string pair = std::string(settings).substr(0, std::string(settings).find(','));
            EXPECT_NE(std::string(e.what()).find(pair), std::string::npos) << e.what();
        }
    }
}

TEST_F(LocalAdNetworkTest, ALoadFillsAfterItsLatencyAndIsDeliveredByThePump) {
    LocalAdNetwork& network = Install("latency=1");
    auto ad = network.CreateInterstitial("unit");
    Listen(*ad, "i");
    // The load starts at 0.25 with a latency of 1, so it is due at 1.25: not yet at 1.2, and
    // exactly on time below.
    At(0.25);
    ad->LoadAd(engine::AdRequest::Default());
    At(1.2);
    EXPECT_FALSE(ad->IsLoaded());
    // The clock is set and Update called by hand, in place of At, to stop between the moment the
    // load completes and the moment it is announced.
    Time::realtimeSinceStartup = 1.25;
    network.Update();
    // Ready, but nobody hears of it before the queue is drained on the main thread.
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_TRUE(heard.empty());
    AdNetwork::DispatchPending();
    EXPECT_EQ(heard, Strings{"i loaded"});
    EXPECT_EQ(trace, Strings{"interstitial loaded"});
}

TEST_F(LocalAdNetworkTest, FailuresFollowTheRulesByFormatAndAdUnit) {
    // The first rule matches a format and runs out after two failures, so a loads on its third
    // try. The second matches an ad unit and has no limit, so b fails all three times, while c
    // matches neither.
    LocalAdNetwork& network = Install("latency=0,fail=rewarded:2,fail=unit-b");
    auto a = network.CreateRewarded("unit-a");
    auto b = network.CreateInterstitial("unit-b");
    auto c = network.CreateInterstitial("unit-c");
    Listen(*a, "a");
    Listen(*b, "b");
    Listen(*c, "c");
    for (int i = 0; i < 3; ++i) {
        a->LoadAd({});
        b->LoadAd({});
        c->LoadAd({});
        At(i + 1.0);
    }
    EXPECT_EQ(heard, (Strings{"a failed", "b failed", "c loaded", "a failed", "b failed", "c loaded", "a loaded",
                              "b failed", "c loaded"}));
}

TEST_F(LocalAdNetworkTest, APartialFillReplaysWithTheSeedAndAFullOneDrawsNothing) {
    // Runs 40 loads on a freshly installed network and returns one letter for each, L for loaded
    // and F for failed, so two runs can be compared as strings.
    auto outcomes = [this](const std::string& settings) {
        LocalAdNetwork& network = Install(settings);
        auto ad = network.CreateBanner("unit", engine::AdSize::FullWidthAdaptive(), engine::AdPosition::Bottom);
        std::string result;
        ad->LoadedEvent.Add([&result] { result += 'L'; });
        ad->FailedToLoadEvent.Add([&result](const engine::AdError&) { result += 'F'; });
        for (int i = 0; i < 40; ++i) {
            ad->LoadAd({});
            At(Time::realtimeSinceStartup + 1.0);
        }
        return result;
    };
    engine::Random::InitState(7);
    const std::string first = outcomes("fill=0.5,latency=0");
    // The generator is shared, so it must go back to the same seed before the second run;
    // otherwise that run would continue the sequence where the first left it.
    engine::Random::InitState(7);
    EXPECT_EQ(outcomes("fill=0.5,latency=0"), first);
    EXPECT_NE(first.find('L'), std::string::npos);
    EXPECT_NE(first.find('F'), std::string::npos);

    // A fill of 1 or 0 leaves nothing to chance. Drawing anyway would shift the random numbers of
    // everything else that uses the same generator.
    const auto draws = engine::Random::DrawCount();
    EXPECT_EQ(outcomes("fill=1,latency=0"), std::string(40, 'L'));
    EXPECT_EQ(outcomes("fill=0,latency=0"), std::string(40, 'F'));
    EXPECT_EQ(engine::Random::DrawCount(), draws);
}

TEST_F(LocalAdNetworkTest, ARewardedAdPaysWhenItsCountdownEndsThenClosesItselfHeadless) {
    LocalAdNetwork& network = Install("latency=0,duration=5");
    auto ad = network.CreateRewarded("coins");
    Listen(*ad, "r");
    ad->LoadAd({});
    At(1);
    ad->Show();
    EXPECT_TRUE(network.Overlay().fullScreenShowing);
    EXPECT_EQ(network.Overlay().format, engine::AdFormat::Rewarded);
    EXPECT_EQ(network.Overlay().adUnitId, "coins");
    EXPECT_FALSE(ad->IsLoaded());
    At(3.5);
    // Shown at 1 with a duration of 5, the countdown ends at 6, which leaves 2.5 seconds at 3.5.
    // The close control is already there, but the reward is not yet granted.
    EXPECT_DOUBLE_EQ(network.Overlay().secondsLeft, 2.5);
    EXPECT_TRUE(network.Overlay().closeShown);
    EXPECT_FALSE(network.Overlay().rewardGranted);
    At(5.9);
    EXPECT_EQ(heard, (Strings{"r loaded", "r opening"}));
    // The reward and the closing fall in the same pump, and the reward must come first, so that a
    // handler for the closing can already know whether it was earned.
    At(6);
    EXPECT_EQ(heard, (Strings{"r loaded", "r opening", "r reward", "r closed"}));
    EXPECT_EQ(trace, (Strings{"rewarded loaded", "rewarded shown", "rewarded rewarded", "rewarded closed"}));
    EXPECT_FALSE(network.Overlay().fullScreenShowing);
    // Shown once: showing it again fails.
    ad->Show();
    At(7);
    EXPECT_EQ(heard.back(), "r show-failed");
}

TEST_F(LocalAdNetworkTest, ClosedBeforeItsCountdownEndsARewardedAdPaysNothing) {
    LocalAdNetwork& network = Install("latency=0,duration=5");
    auto ad = network.CreateRewarded("continue");
    Listen(*ad, "r");
    ad->LoadAd({});
    At(1);
    ad->Show();
    At(2);
    EXPECT_TRUE(network.PressClose());
    At(2.1);
    // The countdown would have ended at 6, so going on to 10 shows that closing cancelled the
    // reward and did not merely delay it.
    At(10);
    EXPECT_EQ(heard, (Strings{"r loaded", "r opening", "r closed"}));
    EXPECT_FALSE(network.PressClose());
}

TEST_F(LocalAdNetworkTest, WithAWindowTheAdWaitsForThePlayerAndTheInterstitialCloseControlForItsSkipTime) {
    LocalAdNetwork& network = Install("latency=0,duration=4,skip=2", /*autoClose=*/false);
    auto ad = network.CreateInterstitial("before-run");
    Listen(*ad, "i");
    ad->LoadAd({});
    At(1);
    ad->Show();
    // Shown at 1 with a skip time of 2, the close control appears at 3. Until then PressClose must
    // return false and leave the advertisement up.
    At(2);
    EXPECT_FALSE(network.Overlay().closeShown);
    EXPECT_FALSE(network.PressClose());
    At(3);
    EXPECT_TRUE(network.Overlay().closeShown);
    // The countdown ended at 5, yet without autoClose the advertisement stays up, and the seconds
    // left stop at 0 instead of going negative.
    At(60);
    EXPECT_TRUE(network.Overlay().fullScreenShowing);
    EXPECT_EQ(network.Overlay().secondsLeft, 0.0);
    EXPECT_TRUE(network.PressClose());
    At(61);
    EXPECT_EQ(heard, (Strings{"i loaded", "i opening", "i closed"}));
}

TEST_F(LocalAdNetworkTest, AShowThatCannotHappenFails) {
    LocalAdNetwork& network = Install("latency=0,showfail=flaky");
    auto notLoaded = network.CreateRewarded("a");
    auto flaky = network.CreateRewarded("flaky");
    auto first = network.CreateInterstitial("b");
    auto second = network.CreateInterstitial("c");
    Listen(*notLoaded, "a");
    Listen(*flaky, "flaky");
    Listen(*first, "b");
    Listen(*second, "c");
    // Nothing has been loaded, so this fails at once, but the handler hears of it only at the next
    // pump, ahead of the three loads queued after it.
    notLoaded->Show();
    flaky->LoadAd({});
    first->LoadAd({});
    second->LoadAd({});
    At(1);
    // The showfail rule names this ad unit. Its failed show must not occupy the screen, or the
    // next one could not open.
    flaky->Show();
    first->Show();
    second->Show();  // one at a time
    At(1.5);
    EXPECT_EQ(heard, (Strings{"a show-failed", "flaky loaded", "b loaded", "c loaded", "flaky show-failed", "b opening",
                              "c show-failed"}));
    EXPECT_EQ(network.Overlay().adUnitId, "b");
}

TEST_F(LocalAdNetworkTest, AWithdrawnAdHearsNothingMoreAndLeavesTheScreen) {
    LocalAdNetwork& network = Install("latency=0");
    auto loading = network.CreateInterstitial("a");
    auto showing = network.CreateRewarded("b");
    Listen(*loading, "a");
    Listen(*showing, "b");
    showing->LoadAd({});
    At(1);
    showing->Show();
    loading->LoadAd({});
    network.Update();  // both notifications queued...
    // One is withdrawn by Destroy and the other by its destructor; both have to cancel what is
    // already queued for them.
    loading->Destroy();
    showing.reset();  // ...and both advertisements gone before they are delivered
    // The screen is cleared at once, without waiting for a pump.
    EXPECT_FALSE(network.Overlay().fullScreenShowing);
    AdNetwork::DispatchPending();
    At(30);
    EXPECT_EQ(heard, (Strings{"b loaded"}));
    // The observer is cut off as well: the show was queued but never delivered, so no "rewarded
    // shown" is recorded.
    EXPECT_EQ(trace, (Strings{"rewarded loaded"}));
}

TEST_F(LocalAdNetworkTest, AHandlerMayDestroyItsOwnAdWhileItIsBeingTold) {
    LocalAdNetwork& network = Install("latency=0");
    std::unique_ptr<engine::InterstitialAd> ad = network.CreateInterstitial("a");
    int after = 0;
    // This frees the advertisement, and with it the event being raised, so delivery must notice
    // and stop before it reaches the second handler.
    ad->LoadedEvent.Add([&ad] { ad.reset(); });
    ad->LoadedEvent.Add([&after] { ++after; });
    ad->LoadAd({});
    At(1);
    EXPECT_EQ(ad, nullptr);
    EXPECT_EQ(after, 0);
}

TEST_F(LocalAdNetworkTest, TheBannerShowsOnceLoadedUntilDestroyed) {
    LocalAdNetwork& network = Install("latency=0.5");
    auto banner = network.CreateBanner("strip", engine::AdSize::FullWidthAdaptive(), engine::AdPosition::Bottom);
    banner->LoadAd({});
    // A banner has no Show call: loading it at 0 with a latency of 0.5 puts it on the screen at
    // 0.5.
    At(0.25);
    EXPECT_FALSE(network.Overlay().bannerShown);
    At(0.5);
    EXPECT_TRUE(network.Overlay().bannerShown);
    EXPECT_EQ(network.Overlay().bannerAdUnitId, "strip");
    EXPECT_FLOAT_EQ(network.Overlay().bannerHeight, LocalAdNetwork::AdaptiveBannerHeight);
    banner->Destroy();
    EXPECT_FALSE(network.Overlay().bannerShown);
    EXPECT_EQ(trace, Strings{"banner loaded"});
}

TEST_F(LocalAdNetworkTest, InitialisationCompletesOnTheNextPumpUnlessToldNever) {
    int completions = 0;
    Install("").Initialize([&completions] { ++completions; });
    // The callback must not run inside Initialize, so that a caller can finish its own setup
    // first.
    EXPECT_EQ(completions, 0);
    At(0.1);
    EXPECT_EQ(completions, 1);

    Install("init=never").Initialize([&completions] { ++completions; });
    At(100);
    EXPECT_EQ(completions, 1);
}

TEST_F(LocalAdNetworkTest, WhatOtherThreadsHandInIsDeliveredOnTheMainThread) {
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::thread::id> deliveredOn;
    std::thread worker([&deliveredOn] {
        for (int i = 0; i < 100; ++i) AdNetwork::RunOnMainThread([&deliveredOn] { deliveredOn.push_back(std::this_thread::get_id()); });
    });
    // Joining first ensures that all 100 calls are queued before the drain, and that an empty list
    // means the worker ran none of them itself.
    worker.join();
    EXPECT_TRUE(deliveredOn.empty());
    AdNetwork::DispatchPending();
    ASSERT_EQ(deliveredOn.size(), 100u);
    for (auto id : deliveredOn) EXPECT_EQ(id, main);
}

TEST_F(LocalAdNetworkTest, ReplacingTheNetworkDropsWhatTheOldOneHadQueued) {
    int completions = 0;
    Install("").Initialize([&completions] { ++completions; });
    // Installing a second network discards the completion queued by the first, so no callback
    // arrives on behalf of a network that is gone.
    Install("");
    AdNetwork::DispatchPending();
    EXPECT_EQ(completions, 0);
}

TEST_F(LocalAdNetworkTest, WithNoNetworkInstalledEveryLoadFailsAndNothingInitialises) {
    int completions = 0;
    // SetUp installs no network, yet Get still returns one that creates advertisements, so callers
    // need no special case. Its loads fail through the same queue, while Local returns null.
    AdNetwork::Get().Initialize([&completions] { ++completions; });
    auto ad = AdNetwork::Get().CreateRewarded("x");
    Listen(*ad, "x");
    ad->LoadAd({});
    AdNetwork::DispatchPending();
    EXPECT_EQ(heard, Strings{"x failed"});
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(AdNetwork::Local(), nullptr);
}

} // namespace
