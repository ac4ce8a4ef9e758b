#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// The continue-reward advertisement has loaded, or has gone.
struct RewardAdLoadActivityEventData {
    static constexpr std::string_view TypeName = "RewardAdLoadActivityEventData";

    AdLoadStatus status;

    explicit RewardAdLoadActivityEventData(AdLoadStatus status) : status(status) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("status", status);
    }
};

} // namespace Quorvane::EventBusSystem
