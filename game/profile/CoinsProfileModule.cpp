/*
 * Changes and prices coins with 64-bit sums that are clamped before they are stored, reading the
 * balance afresh through the load event each time.
 */
#include "game/profile/CoinsProfileModule.h"

#include <algorithm>
#include <cstdint>

namespace Quorvane::PlayerProfile {

bool CoinsProfileModule::CheckSpendCost(int32_t cost) const { return GetCurrentPlayerCoins() >= cost; }

void CoinsProfileModule::ChangeCoinValue(int32_t value) {
    const int64_t changed = static_cast<int64_t>(GetCurrentPlayerCoins()) + value;
    SaveModuleValueEvent(static_cast<int32_t>(std::clamp<int64_t>(changed, 0, INT32_MAX)));
}

int32_t CoinsProfileModule::GetRestartCost(int32_t currentScore) {
    // A score below 0 is damage; it prices like a score of 0.
    const int64_t steps = std::max(0, currentScore) / RestartScoreStep;
    // A score of 57 gives 5 steps and a price of 50; the cap of 500 is reached at a score of 950.
    const int64_t cost = RestartBaseCost + RestartCostStep * steps;
    return static_cast<int32_t>(std::min<int64_t>(cost, RestartMaxCost));
}

int32_t CoinsProfileModule::GetCurrentPlayerCoins() const { return LoadModuleValueEvent(); }

} // namespace Quorvane::PlayerProfile
