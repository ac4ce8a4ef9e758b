#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// The player has been hit: the run ends. The type alone is the message.
struct HitEventData {
    static constexpr std::string_view TypeName = "HitEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
