#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// A screen asks for the advertisement of this format to be shown.
struct PLayAdvertismentEventData {
    static constexpr std::string_view TypeName = "PLayAdvertismentEventData";

    ADSType adsType;

    explicit PLayAdvertismentEventData(ADSType adsType) : adsType(adsType) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("adsType", adsType);
    }
};

} // namespace Quorvane::EventBusSystem
