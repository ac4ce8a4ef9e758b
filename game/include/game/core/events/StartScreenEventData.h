/*
 * Holds one status and offers it to a callable under the name objectStatus; EventHolder finds that
 * VisitFields at compile time and passes the field to its visitor.
 */
#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// Open or close the start screen.
struct StartScreenEventData {
    static constexpr std::string_view TypeName = "StartScreenEventData";

    ObjectStatus objectStatus;

    explicit StartScreenEventData(ObjectStatus objectStatus) : objectStatus(objectStatus) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("objectStatus", objectStatus);
    }
};

} // namespace Quorvane::EventBusSystem
