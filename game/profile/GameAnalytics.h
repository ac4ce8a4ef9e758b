#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/Object.h"
#include "game/core/Enums.h"

namespace Quorvane::Analytics {

// The game's only door to the analytics service. Every event is a bare name; values travel inside
// it, most reduced to a coarse bucket so the set of names stays small. Several events are sent at
// most once per installation: the guard is a flag key named like the event, and the counters are
// store keys too, so both survive restarts and are lost only with the store.
class GameAnalytics final : public engine::Object {
public:
    static constexpr std::string_view MaxLevelByOneLiveKey = "max_level_by_one_live_{0}";
    static constexpr std::string_view MaxLevelKey = "max_level_in_try_{0}";
    static constexpr std::string_view CoinsRestartKey = "coin_restart_level_{0}";
    static constexpr std::string_view PlayerTryKey = "player_try_{0}";
    static constexpr std::string_view PlayerSelectCharacterKey = "player_select_character_{0}";
    static constexpr std::string_view UnlockCharacterKey = "unlock_character_{0}";
    static constexpr std::string_view ADSRestartKey = "ads_restart_level_{0}";
    static constexpr std::string_view ADSStartShowKey = "ads_show_on_start_{0}";
    static constexpr std::string_view AdRewardCoinKey = "ads_coin_get_{0}";
    static constexpr std::string_view FreeCoinKey = "free_coin_get_{0}";

    // Created on first use; lives until the process ends.
    static GameAnalytics& Instance();
    // Tests only: drops the wrapper so the next Instance() makes a new one (over whatever store and
    // analytics service are installed then).
    static void ResetInstanceForTests();

    // The score at the first defeat of a run.
    void MaxLevelByOneLive(int value);
    // The score at a defeat after a continue; once per bucket.
    void MaxLevelInPlayerTry(int value);
    // The try count after a counted try; once per bucket.
    void PlayerTrysInGame(int value);
    // The interstitial count after one closed online; once per bucket.
    void PlayerInterstitalAds(int value);
    // The continue-reward count after one rewarded online; once per bucket.
    void PlayerRewardAds(int value);
    // The price of a continue paid in coins.
    void PlayerRestartLevelForCoins(int value);
    // The character a run starts with, by name.
    void PlayerSelectCharacter(int characterIndex);
    // A character bought, by name; once per character.
    void UnlockCharacter(int characterIndex);
    void AdCoinRewardAnalyticsEvent();
    void FreeCoinAnalyticsEvent();
    void CompliteTutorialFreeCoin();
    void RateUsClick();
    void RateUsClose();
    void AdRewardIsErrorAnalyticsEvent();
    void AdClosedAnalyticsEvent(ADSType advertismentType);
    void AdOpenAnalyticsEvent(ADSType advertismentType);
    void AdLoadErrorAnalyticsEvent(ADSType advetrismentType);

    // The bucket of `value`: 0 below minValue; ceiling-of-half-like steps of 2 up to deltaValue;
    // multiples of deltaValue up to the last step below maxValue, which keeps the value itself;
    // maxValue from there on.
    static int ConvertInputValue(int value, int minValue, int deltaValue, int maxValue);

private:
    GameAnalytics();

    static void Log(std::string_view name);
    // Logs format({0} = bucket) unless the bucket is below 1 or its flag is already stored.
    static void LogOncePerBucket(std::string_view format, int value, int minValue, int deltaValue, int maxValue);
    // Raises the store's counter under `key` by one and returns the new count.
    static int RaiseCounter(std::string_view key);

    static constexpr std::string_view RewardCoinCounterKey = "RewardCoin";
    static constexpr std::string_view FreeCoinCounterKey = "FreeCoin";

    static GameAnalytics* _instance;
};

} // namespace Quorvane::Analytics
