#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// The coin-reward advertisement has loaded, or has gone.
struct CoinRewardAdActivityEventData {
    static constexpr std::string_view TypeName = "CoinRewardAdActivityEventData";

    AdLoadStatus status;

    explicit CoinRewardAdActivityEventData(AdLoadStatus status) : status(status) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("status", status);
    }
};

} // namespace Quorvane::EventBusSystem
