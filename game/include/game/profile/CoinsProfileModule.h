#pragma once
#include <cstdint>
#include <string_view>

#include "game/profile/BaseLocalProfileModule.h"

namespace Quorvane::PlayerProfile {

// The purse. It never holds less than 0 coins: a negative stored value is damage and reads as 0.
class CoinsProfileModule final : public BaseLocalProfileModule<int32_t> {
public:
    static constexpr std::string_view SaveKey = "Coins";

    // The continue price: 25 coins, 5 more for every 10 points of score, never more than 500.
    static constexpr int32_t RestartBaseCost = 25;
    static constexpr int32_t RestartCostStep = 5;
    static constexpr int32_t RestartScoreStep = 10;
    static constexpr int32_t RestartMaxCost = 500;

    CoinsProfileModule() { CompleteCreation([this] { return LoadNonNegativeInt(); }); }

    std::string_view GetModuleSaveKey() const override { return SaveKey; }

    // Whether the purse holds at least `cost`.
    bool CheckSpendCost(int32_t cost) const;
    // Adds a signed change (negative for a purchase). The purse stops at 0 and at the largest integer
    // instead of wrapping round.
    void ChangeCoinValue(int32_t value);
    static int32_t GetRestartCost(int32_t currentScore);
    int32_t GetCurrentPlayerCoins() const;
};

} // namespace Quorvane::PlayerProfile
