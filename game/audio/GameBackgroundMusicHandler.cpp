#include "audio/GameBackgroundMusicHandler.h"

#include "audio/SoundClipNames.h"

namespace Quorvane::GameCore {

GameBackgroundMusicHandler::GameBackgroundMusicHandler() : BaseSoundHandler(SoundClipNames::Music()) {}

void GameBackgroundMusicHandler::StartSetup() { StartCoroutine(LateStart()); }

engine::Coroutine GameBackgroundMusicHandler::LateStart() {
    co_await engine::WaitForSeconds(StartDelay);
    // The fade starts from silence; starting the clip silent too keeps its first samples from being
    // heard at the authored volume.
    if (engine::AudioSource* source = Source()) source->SetVolume(0.0f);
    PlayClipByIndex(0);
    StartCoroutine(FadeSource(MusicVolume));
}

} // namespace Quorvane::GameCore
