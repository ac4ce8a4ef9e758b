/*
 * Posts the unlock request with nothing filled in: the button names neither character nor price.
 */
#include "ui/BuyCharacterButton.h"

#include "game/core/EventBusHelpers.h"
#include "core/events/UnlockCharacterEventData.h"

namespace Quorvane::UI {

void BuyCharacterButton::ButtonAction() { EventBusSystem::Post(EventBusSystem::UnlockCharacterEventData{}); }

} // namespace Quorvane::UI
