#pragma once
#include "game/core/Enums.h"

namespace Quorvane::GameCore {

// A sound handler as the settings see it: which switch governs it, and how to mute it. The profile
// finds every one in the scene by type and applies the stored switches to them.
class ISoundSwitch {
public:
    virtual ~ISoundSwitch() = default;

    // GameSettings::Music for the background music, GameSettings::Sound for the effect handlers.
    virtual GameSettings SoundSwitchSetting() const = 0;
    // The argument is the mute state: true mutes. Muting does not stop playback.
    virtual void SoundHandlerActivity(bool enable) = 0;
};

} // namespace Quorvane::GameCore
