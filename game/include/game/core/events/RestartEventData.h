#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// Continue the run on the same storey. The type alone is the message.
struct RestartEventData {
    static constexpr std::string_view TypeName = "RestartEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
