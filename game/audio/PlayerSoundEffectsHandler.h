#pragma once
#include "audio/SoundHandler.h"
#include "core/events/PlayerSoundEffectsEventData.h"

namespace Quorvane::GameCore {

// The sounds of the player's actions and of the interface.
class PlayerSoundEffectsHandler final : public SoundHandler<EventBusSystem::PlayerSoundEffectsEventData> {
public:
    PlayerSoundEffectsHandler();
    void PlaySoundEffects(EventBusSystem::PlayerSoundEffectsEventData data) override;
};

} // namespace Quorvane::GameCore
