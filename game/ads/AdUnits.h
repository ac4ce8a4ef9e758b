#pragma once
#include <string_view>

namespace Quorvane::GameCore {

// The advertising account's ad unit identifiers, one per placement kind, and the application's
// package identifier: build settings (CMake cache variables), with test values by default.
struct AdUnits {
    static constexpr std::string_view Interstitial = QUORVANE_AD_UNIT_INTERSTITIAL;
    static constexpr std::string_view Reward = QUORVANE_AD_UNIT_REWARD;
    static constexpr std::string_view CoinReward = QUORVANE_AD_UNIT_COIN_REWARD;
    static constexpr std::string_view Banner = QUORVANE_AD_UNIT_BANNER;
    static constexpr std::string_view PackageId = QUORVANE_PACKAGE_ID;
};

} // namespace Quorvane::GameCore
