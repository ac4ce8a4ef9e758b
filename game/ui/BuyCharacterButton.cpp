/*
 * Posts an empty UnlockCharacterEventData when the press animation ends, so subscribers must know
 * which character is meant.
 */
#include "game/ui/BuyCharacterButton.h"

#include "game/core/EventBusHelpers.h"
#include "game/core/events/UnlockCharacterEventData.h"

namespace Quorvane::UI {

void BuyCharacterButton::ButtonAction() { EventBusSystem::Post(EventBusSystem::UnlockCharacterEventData{}); }

} // namespace Quorvane::UI
