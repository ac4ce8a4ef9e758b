#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// Taps on the play area are taken, or ignored.
struct InputAreaActivityEventData {
    static constexpr std::string_view TypeName = "InputAreaActivityEventData";

    ObjectStatus status;

    explicit InputAreaActivityEventData(ObjectStatus status) : status(status) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("status", status);
    }
};

} // namespace Quorvane::EventBusSystem
