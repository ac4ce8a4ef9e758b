#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// The settings button may be pressed, or not.
struct SettingButtonInteractiveEventData {
    static constexpr std::string_view TypeName = "SettingButtonInteractiveEventData";

    ObjectStatus status;

    explicit SettingButtonInteractiveEventData(ObjectStatus status) : status(status) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("status", status);
    }
};

} // namespace Quorvane::EventBusSystem
