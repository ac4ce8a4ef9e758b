/*
 * Reports a cannon ball's hit to the ball itself, then posts a wall event carrying the other
 * object's instance ID, ball or not.
 */
#include "game/hazards/WallTrigger.h"

#include "game/core/EventBusHelpers.h"
#include "core/events/WallEventData.h"
#include "game/hazards/CannonProjectile.h"

namespace Quorvane::GameCore {

void WallTrigger::OnTriggerEnable(engine::Collider& other) {
    if (auto* ball = other.gameObject().GetComponent<CannonProjectile>()) ball->ProjectileIsHit();
    EventBusSystem::Post(EventBusSystem::WallEventData(other.gameObject().GetInstanceID()));
}

} // namespace Quorvane::GameCore
