#pragma once
#include <string>
#include <typeinfo>
#include <vector>

#include "audio/BaseSoundHandler.h"
#include "game/core/EventBus.h"
#include "game/core/EventBusHelpers.h"

namespace Quorvane::GameCore {

// An effects handler: plays, for every record T posted, the clip its record names. Switched by the
// sound setting.
template <class T>
class SoundHandler : public BaseSoundHandler {
public:
    void StartSetup() override { EventBusSystem::Subscribe<T>(this, &SoundHandler::PlaySoundEffects); }
    virtual void PlaySoundEffects(T data) = 0;

    GameSettings SoundSwitchSetting() const override { return GameSettings::Sound; }

    // The handlers live as long as the scene; one that goes anyway must not be called afterwards.
    void OnDestroy() override {
        if (HasStarted()) EventBusSystem::EventBus::Instance().UnregisterListenerEvent(typeid(T), GetInstanceID());
    }

protected:
    explicit SoundHandler(std::vector<std::string> clips) : BaseSoundHandler(std::move(clips)) {}
};

} // namespace Quorvane::GameCore
