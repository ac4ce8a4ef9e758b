#include "game/ui/ReturnOutDefeatPanelMainMenuButton.h"

#include "game/core/EventBusHelpers.h"
#include "game/core/events/DefeatPanelEventData.h"
#include "game/core/events/StartScreenEventData.h"

namespace Quorvane::UI {

void ReturnOutDefeatPanelMainMenuButton::ButtonAction() {
    EventBusSystem::Post(EventBusSystem::StartScreenEventData(ObjectStatus::Enable));
    EventBusSystem::Post(EventBusSystem::DefeatPanelEventData{});
}

} // namespace Quorvane::UI
