/*
 * Announces a hit on the event bus without looking at what entered, then hides its own visual.
 */
#include "game/hazards/HitTrigger.h"

#include "game/core/EventBusHelpers.h"
#include "game/core/events/HitEventData.h"

namespace Quorvane::GameCore {

void HitTrigger::OnTriggerEnable(engine::Collider& /*other*/) {
    EventBusSystem::Post(EventBusSystem::HitEventData{});
    ActiveTriggerVisual(ObjectStatus::Disable);
}

} // namespace Quorvane::GameCore
