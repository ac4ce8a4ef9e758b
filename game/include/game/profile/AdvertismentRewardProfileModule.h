/*
 * Keeps one non-negative counter in the key-value store, loaded and saved through the base
 * module's events.
 */
#pragma once
#include <cstdint>
#include <string_view>

#include "game/profile/BaseLocalProfileModule.h"

namespace Quorvane::PlayerProfile {

// Continue-reward ads that granted their reward while online.
class AdvertismentRewardProfileModule final : public BaseLocalProfileModule<int32_t> {
public:
    static constexpr std::string_view SaveKey = "Ads_reward_watch";

    // An absent key is left unwritten and loads as 0.
    AdvertismentRewardProfileModule() { CompleteCreation([this] { return LoadNonNegativeInt(); }); }

    std::string_view GetModuleSaveKey() const override { return SaveKey; }
};

} // namespace Quorvane::PlayerProfile
