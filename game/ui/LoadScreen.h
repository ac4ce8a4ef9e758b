#pragma once
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "ui/BaseScreenLayer.h"

namespace Quorvane::UI {

// The first thing the player sees. It stays up after set-up and goes for good when the first run
// starts: its record only ever closes it.
class LoadScreen final : public BaseScreenLayer<EventBusSystem::StartGameFadeScreenEventData> {
public:
    void ScreenOpenAction(EventBusSystem::StartGameFadeScreenEventData data) override;
    void StartSetupPanel() override {}
};

} // namespace Quorvane::UI
