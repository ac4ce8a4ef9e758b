/*
 * Carries an AdLoadStatus for the interstitial format; its field matches the other ad-load
 * records, so the record type is what tells listeners which advertisement is meant.
 */
#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// The interstitial advertisement has loaded, or has gone.
struct InterstitialAdLoadActivityEventData {
    static constexpr std::string_view TypeName = "InterstitialAdLoadActivityEventData";

    AdLoadStatus status;

    explicit InterstitialAdLoadActivityEventData(AdLoadStatus status) : status(status) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("status", status);
    }
};

} // namespace Quorvane::EventBusSystem
