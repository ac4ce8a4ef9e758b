#include "game/hazards/CannonProjectile.h"

#include <cmath>

#include "engine/content/FieldReader.h"
#include "engine/scene/Transform.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/GameSoundEffectsEventData.h"
#include "game/core/events/HitEventData.h"
#include "game/hazards/GameTrigger.h"

namespace Quorvane::GameCore {

void CannonProjectile::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    _collider = GetComponent<engine::SphereCollider>();
}

void CannonProjectile::OnTriggerEnter(engine::Collider& other) {
    const auto* player = other.gameObject().GetComponent<GameCharacter::PlayerCharacter>();
    if (!player) return;
    // Balls already in flight when the runner is hit fly on; one meeting the fallen body again would
    // post a second hit, and the defeat panel would open and close under the player.
    if (player->IsDead()) return;
    ProjectileIsHit();
    EventBusSystem::Post(EventBusSystem::HitEventData{});
}

void CannonProjectile::SetProjectilePosition(engine::Transform& owner) {
    transform().SetParent(&owner, true);
    transform().SetPosition(owner.position());
}

void CannonProjectile::ProjectileAddForce(engine::Vector3 direction, const ReturnCallback& returnEvent) {
    if (_collider) _collider->SetEnabled(true);
    if (_rigidbody) _rigidbody->velocity = direction * _force;
    ReturnInPoolEvent = returnEvent;
}

void CannonProjectile::ProjectileIsHit() {
    if (_collider) _collider->SetEnabled(false);
    if (_visualProjectile) _visualProjectile->SetActive(false);
    StartCoroutine(LateDestroy());
}

engine::Coroutine CannonProjectile::LateDestroy() {
    EventBusSystem::Post(EventBusSystem::GameSoundEffectsEventData(GameSoundEffects::Explosion_2));
    if (engine::ParticleSystem* fx = _explosionProjectile.Get()) fx->Play();
    ProjectileResetPhysics();
    co_await engine::WaitForSeconds(_timer);
    if (engine::ParticleSystem* fx = _explosionProjectile.Get()) fx->Stop();
    // Taken out before the call: going back to the pool switches this ball off, and a later flight
    // brings its own callback.
    ReturnCallback callback = std::move(ReturnInPoolEvent);
    ReturnInPoolEvent = nullptr;
    if (callback) callback(this);
}

void CannonProjectile::ChangeActivityStatus(ObjectStatus status) {
    const bool on = status == ObjectStatus::Enable;
    if (_collider) _collider->SetEnabled(on);
    if (_visualProjectile) _visualProjectile->SetActive(on);
    gameObject().SetActive(on);
}

void CannonProjectile::ProjectileResetPhysics() {
    if (!_rigidbody) return;
    _rigidbody->velocity = engine::Vector3::Zero();
    _rigidbody->angularVelocity = engine::Vector3::Zero();
}

void CannonProjectile::ReadFields(CannonProjectile& ball, engine::FieldReader& reader) {
    reader.ReadObject("_visualProjectile", ball._visualProjectile);
    reader.ReadRef("_explosionProjectile", ball._explosionProjectile);
    reader.Read("_timer", ball._timer);
    reader.Read("_force", ball._force);
    if (!(ball._timer >= 0.0f && ball._timer <= 60.0f)) reader.Fail("_timer", "a time of 0 to 60 seconds");
    // A ball at rest never leaves the cannon. How fast is too fast depends on the player's box, so the
    // content check weighs that against the player (a ball must not pass it within one physics step).
    if (!(ball._force > 0.0f)) reader.Fail("_force", "a speed of more than 0 units a second");
}

} // namespace Quorvane::GameCore
