/*
 * Checks which analytics events GameAnalytics logs, under which names, and which of them are held
 * back as repeats. Calls go to the GameAnalytics singleton, which logs through the installed
 * AnalyticsService; a recording service stands there and its event list is compared. What must
 * outlast the singleton, such as counters and sent-once marks, is kept in PlayerPrefs, and several
 * tests read or damage those keys directly. The recording service has to be installed before the
 * first event, which SetUp sees to.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/analytics/AnalyticsService.h"
#include "engine/analytics/RecordingAnalyticsService.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/profile/GameAnalytics.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;
using Quorvane::Analytics::GameAnalytics;
using engine::PlayerPrefs;

namespace {

// Installs a fresh recording service for each test and keeps a plain pointer to it.
class AnalyticsEventsTest : public ::testing::Test {
protected:
    void SetUp() override { InstallRecording(); }
    void InstallRecording() {
        auto recording = std::make_unique<engine::RecordingAnalyticsService>();
        // Taken before the move: AnalyticsService owns the object afterwards, so this pointer is
        // good for as long as that service stays installed.
        service = recording.get();
        engine::AnalyticsService::Install(std::move(recording));
    }
    // What one call logs, on its own.
    std::vector<std::string> LogsOf(const std::function<void(GameAnalytics&)>& call) {
        // Fetched before the list is cleared, so anything logged while the singleton is being
        // created does not count towards the call. Fetching it on each use also picks up a new
        // instance after a reset.
        GameAnalytics& analytics = GameAnalytics::Instance();
        service->ClearEvents();
        call(analytics);
        return service->Events();
    }
    using Names = std::vector<std::string>;

    engine::RecordingAnalyticsService* service = nullptr;
    testsupport::TestServices services;
};

// Pins the bucket table for the four sets of bounds in use. In these rows the first bound is the
// smallest value that gives an event and the last one is the cap: with 5, 100, 1000, the value 4
// gives 0 and 5000 gives 1000. A bucket may lie above its value, as 8 gives 10 for tries and 99
// gives 100 for levels, so do not assume rounding down.
TEST_F(AnalyticsEventsTest, BucketRows) {
    struct Row {
        int value;
        // The columns stand in the order of the four checks in the loop below.
        int maxLevel, tries, interstitials, rewards;  // 0: no event
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0},          {1, 0, 0, 1, 1},          {2, 0, 2, 1, 1},          {3, 0, 2, 2, 2},
        {4, 0, 3, 2, 2},          {5, 3, 3, 3, 3},          {6, 3, 4, 3, 3},          {7, 4, 4, 4, 4},
        {8, 4, 10, 4, 4},         {9, 5, 10, 10, 10},       {19, 10, 10, 10, 10},     {20, 10, 20, 20, 20},
        {45, 23, 40, 40, 45},     {50, 25, 50, 50, 50},     {95, 48, 90, 95, 50},     {99, 100, 90, 99, 50},
        {100, 100, 100, 100, 50}, {250, 200, 250, 100, 50}, {899, 800, 890, 100, 50}, {950, 950, 950, 100, 50},
        {985, 985, 980, 100, 50}, {999, 999, 999, 100, 50}, {5000, 1000, 1000, 100, 50},
        // beyond the worked rows: the extremes of the integer range
        {-1, 0, 0, 0, 0},         {INT_MIN, 0, 0, 0, 0},    {INT_MAX, 1000, 1000, 100, 50},
    };
    for (const Row& row : rows) {
        // Puts the input value into each failure message, as the four checks do not name the row.
        SCOPED_TRACE(row.value);
        EXPECT_EQ(GameAnalytics::ConvertInputValue(row.value, 5, 100, 1000), row.maxLevel);
        EXPECT_EQ(GameAnalytics::ConvertInputValue(row.value, 2, 10, 1000), row.tries);
        EXPECT_EQ(GameAnalytics::ConvertInputValue(row.value, 1, 10, 100), row.interstitials);
        EXPECT_EQ(GameAnalytics::ConvertInputValue(row.value, 1, 10, 50), row.rewards);
    }
}

TEST_F(AnalyticsEventsTest, BucketOfDegenerateBoundsEnds) {
    // Not used by the game; a step of 0 or less must not loop for ever.
    EXPECT_EQ(GameAnalytics::ConvertInputValue(7, 0, 0, 100), 7);
    // A value over the cap still comes back as the cap, even with a negative step.
    EXPECT_EQ(GameAnalytics::ConvertInputValue(700, 0, -5, 100), 100);
}

// The mark belongs to the bucket, not to the value: 5 and 6 both fall into bucket 3, so the second
// call is silent.
TEST_F(AnalyticsEventsTest, BucketedEventsAreSentOncePerBucket) {
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.MaxLevelInPlayerTry(4); }), Names{});
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.MaxLevelInPlayerTry(5); }), Names{"max_level_in_try_3"});
    // The event name itself is the key of the sent-once mark.
    EXPECT_EQ(PlayerPrefs::GetInt("max_level_in_try_3"), 1);
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.MaxLevelInPlayerTry(6); }), Names{});
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.MaxLevelInPlayerTry(950); }), Names{"max_level_in_try_950"});
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.MaxLevelInPlayerTry(5000); }), Names{"max_level_in_try_1000"});
    // 1200 is capped to 1000, the bucket that 5000 has already used up.
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.MaxLevelInPlayerTry(1200); }), Names{});

    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.PlayerTrysInGame(1); }), Names{});
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.PlayerTrysInGame(2); }), Names{"player_try_2"});
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.PlayerTrysInGame(3); }), Names{});

    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.PlayerRewardAds(45); }), Names{"ads_restart_level_45"});
    // 77 is over this event's cap of 50, so it is reported as 50.
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.PlayerRewardAds(77); }), Names{"ads_restart_level_50"});

    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.PlayerInterstitalAds(1); }), Names{"ads_show_on_start_1"});
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.PlayerInterstitalAds(2); }), Names{});
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.PlayerInterstitalAds(0); }), Names{});
    // Bucket 0 means no event, and it must not leave a mark in the store either.
    EXPECT_FALSE(PlayerPrefs::HasKey("ads_show_on_start_0"));
}

// The number in the event name comes from a stored counter that is raised by each call, and the
// two coin events count separately.
TEST_F(AnalyticsEventsTest, CountersRiseAcrossRestarts) {
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.AdCoinRewardAnalyticsEvent(); }), Names{"ads_coin_get_1"});
    // Drops the singleton as a restart would; the next event continues at 2, so the count must
    // have come from PlayerPrefs and not from a member.
    GameAnalytics::ResetInstanceForTests();
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.AdCoinRewardAnalyticsEvent(); }), Names{"ads_coin_get_2"});
    EXPECT_EQ(PlayerPrefs::GetInt("RewardCoin"), 2);

    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.FreeCoinAnalyticsEvent(); }), Names{"free_coin_get_1"});
    EXPECT_EQ(PlayerPrefs::GetInt("FreeCoin"), 1);

    PlayerPrefs::SetInt("FreeCoin", -8);  // damaged: counts again from 0
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.FreeCoinAnalyticsEvent(); }), Names{"free_coin_get_1"});
    // The counter stays at INT_MAX, where adding one would overflow a signed int, which is
    // undefined behaviour.
    PlayerPrefs::SetInt("RewardCoin", INT_MAX);
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.AdCoinRewardAnalyticsEvent(); }),
              Names{"ads_coin_get_" + std::to_string(INT_MAX)});
}

// The event carries the character's name, but the mark is stored under the index. Keyed by name,
// indexes 8 and 9, which both have no name, would share one mark and the second unlock would be
// lost.
TEST_F(AnalyticsEventsTest, UnlockIsNamedByCharacterAndGuardedByIndex) {
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.UnlockCharacter(1); }), Names{"unlock_character_Mage"});
    EXPECT_EQ(PlayerPrefs::GetInt("unlock_character_1"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("unlock_character_Mage"));
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.UnlockCharacter(1); }), Names{});
    // No name for index 8, but a guard of its own: index 9 is still sent once.
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.UnlockCharacter(8); }), Names{"unlock_character_"});
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.UnlockCharacter(9); }), Names{"unlock_character_"});
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.UnlockCharacter(9); }), Names{});
}

// These events take their argument as it is, without buckets: 12 and even 0 appear in the name
// unchanged. A character index outside the names, such as -1, gives an empty ending instead of
// failing.
TEST_F(AnalyticsEventsTest, EventNames) {
    struct Row {
        std::function<void(GameAnalytics&)> call;
        std::string name;
    };
    const Row rows[] = {
        {[](GameAnalytics& a) { a.MaxLevelByOneLive(12); }, "max_level_by_one_live_12"},
        {[](GameAnalytics& a) { a.MaxLevelByOneLive(0); }, "max_level_by_one_live_0"},
        {[](GameAnalytics& a) { a.PlayerRestartLevelForCoins(45); }, "coin_restart_level_45"},
        {[](GameAnalytics& a) { a.PlayerSelectCharacter(0); }, "player_select_character_Archer"},
        {[](GameAnalytics& a) { a.PlayerSelectCharacter(7); }, "player_select_character_Joker"},
        {[](GameAnalytics& a) { a.PlayerSelectCharacter(-1); }, "player_select_character_"},
        {[](GameAnalytics& a) { a.CompliteTutorialFreeCoin(); }, "tutorial_free_coin_end"},
        {[](GameAnalytics& a) { a.RateUsClick(); }, "click_rate_us"},
        {[](GameAnalytics& a) { a.RateUsClose(); }, "close_rate_us"},
        {[](GameAnalytics& a) { a.AdRewardIsErrorAnalyticsEvent(); }, "ads_reward_show_error"},
        {[](GameAnalytics& a) { a.AdClosedAnalyticsEvent(ADSType::AdCoinReward); }, "ads_closed_AdCoinReward"},
        {[](GameAnalytics& a) { a.AdClosedAnalyticsEvent(ADSType::AdToReward); }, "ads_closed_AdToReward"},
        {[](GameAnalytics& a) { a.AdOpenAnalyticsEvent(ADSType::AdToTry); }, "ads_open_AdToTry"},
        {[](GameAnalytics& a) { a.AdLoadErrorAnalyticsEvent(ADSType::AdBanner); }, "ads_load_error_AdBanner"},
    };
    // LogsOf empties the record before each call, so a row also fails if its call logs a second
    // event.
    for (const Row& row : rows) EXPECT_EQ(LogsOf(row.call), Names{row.name});
    // None of these is guarded: the same call logs again.
    EXPECT_EQ(LogsOf([](GameAnalytics& a) { a.RateUsClick(); }), Names{"click_rate_us"});
}

// The first use of the singleton asks for one dependency check, and fetching it again does not ask
// for another.
TEST_F(AnalyticsEventsTest, StartUpAsksForTheDependencyCheckAndEventsDoNotWaitForIt) {
    GameAnalytics& analytics = GameAnalytics::Instance();
    EXPECT_EQ(&analytics, &GameAnalytics::Instance());
    EXPECT_EQ(service->DependencyChecks(), 1);
    EXPECT_FALSE(service->DefaultAppStarted());

    analytics.RateUsClose();
    // Logged while the check is still unanswered. The list holds this one name, so starting up
    // logs no event of its own.
    EXPECT_EQ(service->Events(), Names{"close_rate_us"});

    // The answer comes on another thread; whatever it says, the service is brought up.
    std::thread worker([this] { service->CompleteDependencyCheck(engine::AnalyticsDependencyStatus::Unavailable); });
    // Joining first makes sure the answer has been handled before the state is read, and that both
    // threads do not touch the service at once.
    worker.join();
    EXPECT_TRUE(service->DefaultAppStarted());
}

TEST_F(AnalyticsEventsTest, EveryEventReachesTheObserver) {
    std::vector<std::string> observed;
    // The observer keeps a reference to the local list above, so that list has to outlive the
    // calls made below.
    engine::AnalyticsService::SetEventObserver([&](std::string_view name) { observed.emplace_back(name); });
    GameAnalytics& analytics = GameAnalytics::Instance();
    analytics.PlayerTrysInGame(2);
    analytics.PlayerTrysInGame(2);  // guarded: not logged, not observed
    analytics.RateUsClick();
    EXPECT_EQ(observed, (Names{"player_try_2", "click_rate_us"}));
    // The observer and the recording service must agree in content and order, so a guarded repeat
    // may appear in neither.
    EXPECT_EQ(service->Events(), observed);
}

} // namespace
