#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Quorvane::GameCore {

// Makes the sound handlers nameable in content files: "GameBackgroundMusicHandler",
// "GameSoundEffectsHandler" and "PlayerSoundEffectsHandler", each with the optional field "_clips" (clip
// names, index = enumeration value; see SoundClipNames for the lists they start with). Each needs an
// "AudioSource" on its own object.
void RegisterAudioTypes(engine::ComponentRegistry& registry);

} // namespace Quorvane::GameCore
