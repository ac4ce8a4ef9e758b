#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// Toggle the settings screen. The type alone is the message.
struct SettingEventData {
    static constexpr std::string_view TypeName = "SettingEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
