#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// The shop's arrow buttons: show the previous or the next character.
struct CharacterChangeEventData {
    static constexpr std::string_view TypeName = "CharacterChangeEventData";

    ButtonDirection direction;

    explicit CharacterChangeEventData(ButtonDirection direction) : direction(direction) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("direction", direction);
    }
};

} // namespace Quorvane::EventBusSystem
