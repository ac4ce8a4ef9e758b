#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// The player reaches a stair (Enable) or leaves it (Disable); the stair's world x position.
struct StairEventData {
    static constexpr std::string_view TypeName = "StairEventData";

    float xPosOffset;
    ObjectStatus status;

    StairEventData(float xPosOffset, ObjectStatus status) : xPosOffset(xPosOffset), status(status) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("xPosOffset", xPosOffset);
        visit("status", status);
    }
};

} // namespace Quorvane::EventBusSystem
