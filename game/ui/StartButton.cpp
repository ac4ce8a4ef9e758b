/*
 * A press posts two records in a row, the start fade's first and the info panel's second, without
 * waiting on either.
 */
#include "ui/StartButton.h"

#include "game/core/EventBusHelpers.h"
#include "core/events/InfoPanelEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"

namespace Quorvane::UI {

void StartButton::SimpleButtonAction() {
    EventBusSystem::Post(EventBusSystem::StartGameFadeScreenEventData{});
    EventBusSystem::Post(EventBusSystem::InfoPanelEventData{});
}

} // namespace Quorvane::UI
