#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// The tower starts sinking (Enable, hash 0), or has settled with this storey at height 0 (Disable).
struct MoveLevelEventData {
    static constexpr std::string_view TypeName = "MoveLevelEventData";

    ObjectStatus status;
    int32_t currentLevelHash;

    MoveLevelEventData(ObjectStatus status, int32_t currentLevelHash)
        : status(status), currentLevelHash(currentLevelHash) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("status", status);
        visit("currentLevelHash", currentLevelHash);
    }
};

} // namespace Quorvane::EventBusSystem
