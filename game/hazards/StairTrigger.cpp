/*
 * Turns contact with a stair into climb and tower events. Entry has to drop ignorable objects
 * itself, but exit needs no test because GameTrigger forwards only the player's.
 */
#include "game/hazards/StairTrigger.h"

#include "game/core/EventBusHelpers.h"
#include "game/core/events/MoveLevelEventData.h"
#include "game/core/events/StairEventData.h"

namespace Quorvane::GameCore {

void StairTrigger::OnTriggerEnable(engine::Collider& other) {
    if (IsIgnorable(other)) return;
    EventBusSystem::Post(EventBusSystem::StairEventData(WorldX(), ObjectStatus::Enable));
    EventBusSystem::Post(EventBusSystem::MoveLevelEventData(ObjectStatus::Enable, 0));
}

void StairTrigger::OnTriggerDisable() {
    EventBusSystem::Post(EventBusSystem::StairEventData(WorldX(), ObjectStatus::Disable));
    // Only the collider goes off; the stair stays visible.
    ActiveTriggerCollisionEvent(ObjectStatus::Disable);
}

} // namespace Quorvane::GameCore
