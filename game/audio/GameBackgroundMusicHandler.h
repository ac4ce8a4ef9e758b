#pragma once
#include "engine/routine/Coroutine.h"
#include "audio/BaseSoundHandler.h"

namespace Quorvane::GameCore {

// The background music: starts half a second after the scene does, from silence, and fades in to a
// low volume so that the effects stay on top.
class GameBackgroundMusicHandler final : public BaseSoundHandler {
public:
    static constexpr float StartDelay = 0.5f;
    static constexpr float MusicVolume = 0.1f;

    GameBackgroundMusicHandler();

    void StartSetup() override;
    GameSettings SoundSwitchSetting() const override { return GameSettings::Music; }

private:
    engine::Coroutine LateStart();
};

} // namespace Quorvane::GameCore
