#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// Whether the defeat panel's advertisement button may be pressed (only ever Disable).
struct RewardAdEventData {
    static constexpr std::string_view TypeName = "RewardAdEventData";

    ObjectStatus status;

    explicit RewardAdEventData(ObjectStatus status) : status(status) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("status", status);
    }
};

} // namespace Quorvane::EventBusSystem
