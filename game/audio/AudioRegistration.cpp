/*
 * Ties three sound handler components to a name and a field reader in the component registry. All
 * three have the same authored data, so each passes through the base reader, which loads the clip
 * list and reports an entry with an empty name.
 */
#include "game/audio/AudioRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldReader.h"
#include "audio/GameBackgroundMusicHandler.h"
#include "audio/GameSoundEffectsHandler.h"
#include "audio/PlayerSoundEffectsHandler.h"

namespace Quorvane::GameCore {

void RegisterAudioTypes(engine::ComponentRegistry& registry) {
    // The lambda takes the concrete type and lets it convert to the base reference the shared
    // reader expects.
    registry.RegisterComponent<GameBackgroundMusicHandler>(
        "GameBackgroundMusicHandler", [](GameBackgroundMusicHandler& h, engine::FieldReader& r) { BaseSoundHandler::ReadFields(h, r); });
    registry.RegisterComponent<GameSoundEffectsHandler>(
        "GameSoundEffectsHandler", [](GameSoundEffectsHandler& h, engine::FieldReader& r) { BaseSoundHandler::ReadFields(h, r); });
    registry.RegisterComponent<PlayerSoundEffectsHandler>(
        "PlayerSoundEffectsHandler", [](PlayerSoundEffectsHandler& h, engine::FieldReader& r) { BaseSoundHandler::ReadFields(h, r); });
}

} // namespace Quorvane::GameCore
