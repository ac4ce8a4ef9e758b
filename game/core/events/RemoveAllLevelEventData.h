#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// Back to the start screen: every storey goes. The type alone is the message.
struct RemoveAllLevelEventData {
    static constexpr std::string_view TypeName = "RemoveAllLevelEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
