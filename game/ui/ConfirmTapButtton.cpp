/*
 * A tap posts the same record the defeat panel posts when the purse cannot pay.
 */
#include "ui/ConfirmTapButtton.h"

#include "game/core/EventBusHelpers.h"
#include "core/events/NoCoinPopupEventData.h"

namespace Quorvane::UI {

void ConfirmTapButtton::SimpleButtonAction() { EventBusSystem::Post(EventBusSystem::NoCoinPopupEventData{}); }

} // namespace Quorvane::UI
