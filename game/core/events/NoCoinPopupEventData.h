#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// Toggle the not-enough-coins popup. The type alone is the message.
struct NoCoinPopupEventData {
    static constexpr std::string_view TypeName = "NoCoinPopupEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
