/*
 * Sets off a bomb when the player enters it: a hit and an explosion sound go out on the bus, the
 * bomb is hidden and disarmed, and its explosion effect plays if it has one.
 */
#include "game/hazards/BombTrigger.h"

#include "engine/content/FieldReader.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/GameSoundEffectsEventData.h"
#include "game/core/events/HitEventData.h"

namespace Quorvane::GameCore {

void BombTrigger::OnTriggerEnable(engine::Collider& other) {
    // Any other body leaves the bomb armed.
    if (!IsPlayer(other)) return;
    EventBusSystem::Post(EventBusSystem::HitEventData{});
    EventBusSystem::Post(EventBusSystem::GameSoundEffectsEventData(GameSoundEffects::Explosion_1));
    ActiveTriggerVisualEvent(ObjectStatus::Disable);
    // With the collider off, the same bomb cannot post a second hit when the player enters again.
    ActiveTriggerCollisionEvent(ObjectStatus::Disable);
    if (engine::ParticleSystem* fx = _explosionProjectile.Get()) fx->Play();
}

void BombTrigger::ReadFields(BombTrigger& bomb, engine::FieldReader& reader) {
    reader.ReadRef("_explosionProjectile", bomb._explosionProjectile);
}

} // namespace Quorvane::GameCore
