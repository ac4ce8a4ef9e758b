#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/ICharacter.h"

namespace Quorvane::EventBusSystem {

// A character announces itself to the registry: the hash of its scene object and the character.
struct CharacterRegistorEventData {
    static constexpr std::string_view TypeName = "CharacterRegistorEventData";

    int32_t hash;
    GameCharacter::ICharacter* characterInterface;

    CharacterRegistorEventData(int32_t hash, GameCharacter::ICharacter* characterInterface)
        : hash(hash), characterInterface(characterInterface) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("hash", hash);
        visit("characterInterface", characterInterface);
    }
};

} // namespace Quorvane::EventBusSystem
