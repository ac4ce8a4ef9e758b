/*
 * Turns each posted game effect record into a sound: the record's enumeration value, cast to int,
 * is the clip index.
 */
#include "audio/GameSoundEffectsHandler.h"

#include "audio/SoundClipNames.h"

namespace Quorvane::GameCore {

GameSoundEffectsHandler::GameSoundEffectsHandler() : SoundHandler(SoundClipNames::GameEffects()) {}

void GameSoundEffectsHandler::PlaySoundEffects(EventBusSystem::GameSoundEffectsEventData data) {
    PlayClipByIndex(static_cast<int>(data.soundEffects));
}

} // namespace Quorvane::GameCore
