#include "game/hazards/LevelCannon.h"

#include <typeindex>

#include "engine/content/FieldReader.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/GameSoundEffectsEventData.h"
#include "core/links/FirePointLink.h"

namespace Quorvane::GameCore {

LevelCannon::LevelCannon()
    : _pool(std::make_unique<ProjectilePool>()),
      _returnCallback([this](CannonProjectile* projectile) { ReturnAllProjectilesInPool(projectile); }) {}

void LevelCannon::CrossFade(std::string_view state) {
    if (engine::Animator* animator = _animator.Get()) animator->CrossFade(state, 0.0f);
}

void LevelCannon::SetupObject() {
    _animator = GetComponent<engine::Animator>();
    if (auto* link = gameObject().GetComponentInChildren<Links::FirePointLink>()) _firePoint = &link->transform();
    CrossFade("Idle");
}

void LevelCannon::ObjectCreate() {
    CrossFade("Idle");
    ResetProjectileInCannon();
}

void LevelCannon::Activation() {
    if (!_isActive) StartCoroutine(CannonProcess());
}

void LevelCannon::Deactivation() { _isActive = false; }

engine::Coroutine LevelCannon::CannonProcess() {
    _isActive = true;
    bool firstShoot = engine::Random::Value() >= 0.5f;
    const float reloadTime = DrawTrapValue(DefaultReloadTime);
    while (_isActive) {
        if (firstShoot) {
            Shoot();
            firstShoot = false;
        }
        co_await engine::WaitForSeconds(reloadTime);
        Shoot();
    }
}

void LevelCannon::Shoot() {
    if (!_isActive || !_projectile || !_firePoint) return;
    EventBusSystem::Post(EventBusSystem::GameSoundEffectsEventData(GameSoundEffects::CannonShoot));
    CrossFade("Shoot");
    CannonProjectile* ball = _pool->GetObjectInPoolEvent(PoolKey());
    if (!ball) ball = _pool->CreateNewGameObjectEvent(*_projectile);
    if (!ball) return;
    ball->SetProjectilePosition(*_firePoint);
    ball->ProjectileAddForce(FireDirection(), _returnCallback);
}

engine::Vector3 LevelCannon::FireDirection() const {
    // Through the whole placement, mirror included: the cannon of a left-facing storey is the mirror
    // image of the right-facing one and fires the mirrored way, across the storey, not into its wall.
    return _firePoint->LocalToWorld().MultiplyVector(engine::Vector3::Forward()).Normalized();
}

void LevelCannon::ReturnAllProjectilesInPool(CannonProjectile* projectile) {
    _pool->ReturnObjectInPoolEvent(PoolKey(), projectile);
}

void LevelCannon::ResetProjectileInCannon() {
    if (!_firePoint) return;
    // Last to first: each return takes the ball out from under the muzzle.
    for (int i = _firePoint->childCount() - 1; i >= 0; --i)
        if (auto* ball = _firePoint->GetChild(i)->gameObject().GetComponent<CannonProjectile>())
            ReturnAllProjectilesInPool(ball);
}

void LevelCannon::ReadFields(LevelCannon& cannon, engine::FieldReader& reader) {
    ReadTrapFields(cannon, reader);
    reader.ReadTemplate("_projectile", cannon._projectile);
    // The pool makes balls from the template and drives them by that component; without it a shot
    // makes an object it cannot fire or take back.
    if (cannon._projectile) {
        bool projectile = false;
        for (const auto& component : cannon._projectile->root().components)
            projectile = projectile || component.type->type == std::type_index(typeid(CannonProjectile));
        if (!projectile)
            reader.Fail("_projectile", "the template \"" + cannon._projectile->name() + "\" has no CannonProjectile on its root");
    }
}

} // namespace Quorvane::GameCore
