#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// The start screen offers a coin gift of this kind.
struct FreeCoinEventData {
    static constexpr std::string_view TypeName = "FreeCoinEventData";

    FreeCoinType coinType;

    explicit FreeCoinEventData(FreeCoinType coinType) : coinType(coinType) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("coinType", coinType);
    }
};

} // namespace Quorvane::EventBusSystem
