#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// The player leaves the run from the settings screen: the character stops. The type alone is the message.
struct PlayerStopMoveEventData {
    static constexpr std::string_view TypeName = "PlayerStopMoveEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
