#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// An ad placement of this format has been used up and wants a fresh one.
struct CreateNewAdPlacementEventData {
    static constexpr std::string_view TypeName = "CreateNewAdPlacementEventData";

    ADSType adsType;

    explicit CreateNewAdPlacementEventData(ADSType adsType) : adsType(adsType) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("adsType", adsType);
    }
};

} // namespace Quorvane::EventBusSystem
