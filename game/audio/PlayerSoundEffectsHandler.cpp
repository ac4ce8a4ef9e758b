#include "audio/PlayerSoundEffectsHandler.h"

#include "audio/SoundClipNames.h"

namespace Quorvane::GameCore {

PlayerSoundEffectsHandler::PlayerSoundEffectsHandler() : SoundHandler(SoundClipNames::PlayerEffects()) {}

// If the authored list is shorter than the enumeration, the values past its end play nothing,
// since PlayClipByIndex checks the range.
void PlayerSoundEffectsHandler::PlaySoundEffects(EventBusSystem::PlayerSoundEffectsEventData data) {
    PlayClipByIndex(static_cast<int>(data.soundEffects));
}

} // namespace Quorvane::GameCore
