#include "profile/GameAnalytics.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/analytics/AnalyticsService.h"
#include "engine/store/KeyValueStore.h"

namespace Quorvane::Analytics {

GameAnalytics* GameAnalytics::_instance = nullptr;

namespace {

std::string Fill(std::string_view format, int value) { return fmt::format(fmt::runtime(format), value); }
std::string Fill(std::string_view format, std::string_view name) { return fmt::format(fmt::runtime(format), name); }

} // namespace

GameAnalytics& GameAnalytics::Instance() {
    // Never freed: the wrapper outlives every scope, static tear-down included.
    if (_instance == nullptr) _instance = new GameAnalytics();
    return *_instance;
}

void GameAnalytics::ResetInstanceForTests() {
    delete _instance;
    _instance = nullptr;
}

GameAnalytics::GameAnalytics() {
    // Not waited for: events logged meanwhile are handed to the service all the same. The completion
    // may come on a worker thread, so it only brings the service up; the service outlives it.
    engine::IAnalyticsService& service = engine::AnalyticsService::Get();
    service.CheckDependencies([&service](engine::AnalyticsDependencyStatus) { service.StartDefaultApp(); });
}

void GameAnalytics::Log(std::string_view name) { engine::AnalyticsService::LogEvent(name); }

int GameAnalytics::ConvertInputValue(int value, int minValue, int deltaValue, int maxValue) {
    if (value < minValue) return 0;
    // Wide counters: the bounds are the caller's, and stepping past them must not overflow.
    for (int64_t i = minValue; i < deltaValue; i += 2)
        if (i > value) return static_cast<int>(i / 2);
    if (deltaValue > 0) {
        for (int64_t k = 0; k + deltaValue < maxValue; k += deltaValue)
            if (k + deltaValue > value) return k < deltaValue ? deltaValue : static_cast<int>(std::min<int64_t>(k, maxValue));
    }
    return std::min(value, maxValue);
}

void GameAnalytics::LogOncePerBucket(std::string_view format, int value, int minValue, int deltaValue, int maxValue) {
    const int bucket = ConvertInputValue(value, minValue, deltaValue, maxValue);
    if (bucket < 1) return;
    const std::string name = Fill(format, bucket);
    if (engine::PlayerPrefs::HasKey(name)) return;
    Log(name);
    engine::PlayerPrefs::SetInt(name, 1);
}

int GameAnalytics::RaiseCounter(std::string_view key) {
    // A damaged (negative) counter starts again from 0; a full one stays full.
    const int stored = std::max(0, engine::PlayerPrefs::GetInt(key, 0));
    const int count = stored == INT32_MAX ? stored : stored + 1;
    engine::PlayerPrefs::SetInt(key, count);
    return count;
}

void GameAnalytics::MaxLevelByOneLive(int value) { Log(Fill(MaxLevelByOneLiveKey, value)); }

void GameAnalytics::MaxLevelInPlayerTry(int value) { LogOncePerBucket(MaxLevelKey, value, 5, 100, 1000); }

void GameAnalytics::PlayerTrysInGame(int value) { LogOncePerBucket(PlayerTryKey, value, 2, 10, 1000); }

void GameAnalytics::PlayerInterstitalAds(int value) { LogOncePerBucket(ADSStartShowKey, value, 1, 10, 100); }

void GameAnalytics::PlayerRewardAds(int value) { LogOncePerBucket(ADSRestartKey, value, 1, 10, 50); }

void GameAnalytics::PlayerRestartLevelForCoins(int value) { Log(Fill(CoinsRestartKey, value)); }

void GameAnalytics::PlayerSelectCharacter(int characterIndex) {
    Log(Fill(PlayerSelectCharacterKey, EnumName(static_cast<CharacterName>(characterIndex))));
}

void GameAnalytics::UnlockCharacter(int characterIndex) {
    // The guard carries the index, the event the name: indices past the named characters still get
    // a guard of their own.
    const std::string guard = Fill(UnlockCharacterKey, characterIndex);
    if (engine::PlayerPrefs::HasKey(guard)) return;
    Log(Fill(UnlockCharacterKey, EnumName(static_cast<CharacterName>(characterIndex))));
    engine::PlayerPrefs::SetInt(guard, 1);
}

void GameAnalytics::AdCoinRewardAnalyticsEvent() { Log(Fill(AdRewardCoinKey, RaiseCounter(RewardCoinCounterKey))); }

void GameAnalytics::FreeCoinAnalyticsEvent() { Log(Fill(FreeCoinKey, RaiseCounter(FreeCoinCounterKey))); }

void GameAnalytics::CompliteTutorialFreeCoin() { Log("tutorial_free_coin_end"); }

void GameAnalytics::RateUsClick() { Log("click_rate_us"); }

void GameAnalytics::RateUsClose() { Log("close_rate_us"); }

void GameAnalytics::AdRewardIsErrorAnalyticsEvent() { Log("ads_reward_show_error"); }

void GameAnalytics::AdClosedAnalyticsEvent(ADSType advertismentType) {
    Log(fmt::format("ads_closed_{}", EnumName(advertismentType)));
}

void GameAnalytics::AdOpenAnalyticsEvent(ADSType advertismentType) {
    Log(fmt::format("ads_open_{}", EnumName(advertismentType)));
}

void GameAnalytics::AdLoadErrorAnalyticsEvent(ADSType advetrismentType) {
    Log(fmt::format("ads_load_error_{}", EnumName(advetrismentType)));
}

} // namespace Quorvane::Analytics
