/*
 * Carries one GameSoundEffects value to the listeners; VisitFields gives it to the visitor under
 * the key "soundEffects", the name a trace of the record shows.
 */
#pragma once
#include <cstdint>
#include <string_view>

#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {

// A trap's sound to play.
struct GameSoundEffectsEventData {
    static constexpr std::string_view TypeName = "GameSoundEffectsEventData";

    GameSoundEffects soundEffects;

    explicit GameSoundEffectsEventData(GameSoundEffects soundEffects) : soundEffects(soundEffects) {}

    template <class V>
    void VisitFields(V&& visit) const {
        visit("soundEffects", soundEffects);
    }
};

} // namespace Quorvane::EventBusSystem
