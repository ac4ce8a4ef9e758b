#pragma once
#include <string_view>

namespace Quorvane::EventBusSystem {

// The buy button: buy the character on show. The type alone is the message.
struct UnlockCharacterEventData {
    static constexpr std::string_view TypeName = "UnlockCharacterEventData";

    template <class V>
    void VisitFields(V&&) const {}
};

} // namespace Quorvane::EventBusSystem
