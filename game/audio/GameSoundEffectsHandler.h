#pragma once
#include "audio/SoundHandler.h"
#include "core/events/GameSoundEffectsEventData.h"

namespace Quorvane::GameCore {

// The sounds of traps and explosions.
class GameSoundEffectsHandler final : public SoundHandler<EventBusSystem::GameSoundEffectsEventData> {
public:
    GameSoundEffectsHandler();
    void PlaySoundEffects(EventBusSystem::GameSoundEffectsEventData data) override;
};

} // namespace Quorvane::GameCore
