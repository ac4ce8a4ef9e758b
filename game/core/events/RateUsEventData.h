/*
 * Carries an ObjectStatus for the prompt; the wanted state is given outright, so posting the same
 * status twice asks for the same result.
 */
#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// Open or close the rate-us prompt.
struct RateUsEventData {
    static constexpr std::string_view TypeName = "RateUsEventData";

    ObjectStatus status;

    explicit RateUsEventData(ObjectStatus status) : status(status) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("status", status);
    }
};

} // namespace Quorvane::EventBusSystem
