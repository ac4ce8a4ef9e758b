#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// Toggle the info panel. The type alone is the message.
struct InfoPanelEventData {
    static constexpr std::string_view TypeName = "InfoPanelEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
