#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// The player runs on after a climb: one more to the score. The type alone is the message.
struct StartLevelEventData {
    static constexpr std::string_view TypeName = "StartLevelEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
