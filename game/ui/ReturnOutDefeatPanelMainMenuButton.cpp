#include "ui/ReturnOutDefeatPanelMainMenuButton.h"

#include "game/core/EventBusHelpers.h"
#include "core/events/DefeatPanelEventData.h"
#include "game/core/events/StartScreenEventData.h"
#include "game/profile/Profile.h"

namespace Quorvane::UI {

void ReturnOutDefeatPanelMainMenuButton::ButtonAction() {
    // The advertisement's continue comes within the second and would reopen the panel over the menu.
    if (PlayerProfile::Profile::Instance().RewardContinueIsDue()) return;
    EventBusSystem::Post(EventBusSystem::StartScreenEventData(ObjectStatus::Enable));
    EventBusSystem::Post(EventBusSystem::DefeatPanelEventData{});
}

} // namespace Quorvane::UI
