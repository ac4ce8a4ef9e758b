#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// The opening fade has cleared: the run begins. The type alone is the message.
struct StartGameEventData {
    static constexpr std::string_view TypeName = "StartGameEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
