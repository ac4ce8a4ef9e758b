#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// A tap on the play area: the player jumps. The type alone is the message.
struct TapEventData {
    static constexpr std::string_view TypeName = "TapEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
