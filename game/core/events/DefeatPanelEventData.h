#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// Toggle the defeat panel. The type alone is the message.
struct DefeatPanelEventData {
    static constexpr std::string_view TypeName = "DefeatPanelEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
