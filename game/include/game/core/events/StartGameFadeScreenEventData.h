#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// A run is requested: reset everything and start the opening fade. The type alone is the message.
struct StartGameFadeScreenEventData {
    static constexpr std::string_view TypeName = "StartGameFadeScreenEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
