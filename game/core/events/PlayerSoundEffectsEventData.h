/*
 * Carries one PlayerSoundEffects value; its field name equals that of GameSoundEffectsEventData,
 * so a trace tells the two apart by TypeName and not by the key.
 */
#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// A player or interface sound to play.
struct PlayerSoundEffectsEventData {
    static constexpr std::string_view TypeName = "PlayerSoundEffectsEventData";

    PlayerSoundEffects soundEffects;

    explicit PlayerSoundEffectsEventData(PlayerSoundEffects soundEffects) : soundEffects(soundEffects) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("soundEffects", soundEffects);
    }
};

} // namespace Quorvane::EventBusSystem
