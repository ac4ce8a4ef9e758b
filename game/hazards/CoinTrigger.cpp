/*
 * Pays one coin to the bus with a collecting sound, then hides and disarms the coin, unless the
 * visitor carries the ignore marker.
 */
#include "hazards/CoinTrigger.h"

#include "game/core/EventBusHelpers.h"
#include "game/core/events/CoinEventData.h"
#include "core/events/PlayerSoundEffectsEventData.h"

namespace Quorvane::GameCore {

void CoinTrigger::OnTriggerEnable(engine::Collider& other) {
    if (IsIgnorable(other)) return;
    EventBusSystem::Post(EventBusSystem::CoinEventData(Value));
    EventBusSystem::Post(EventBusSystem::PlayerSoundEffectsEventData(PlayerSoundEffects::CollectStar));
    ActiveTriggerVisualEvent(ObjectStatus::Disable);
    // The collider goes off as well as the visual, so a hidden coin cannot be collected again.
    ActiveTriggerCollisionEvent(ObjectStatus::Disable);
}

} // namespace Quorvane::GameCore
