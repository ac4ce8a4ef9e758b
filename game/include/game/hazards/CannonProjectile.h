#pragma once
#include <functional>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Enums.h"
#include "game/character/ITriggerIgnorObject.h"

namespace engine {
class FieldReader;
class Transform;
} // namespace engine

namespace Quorvane::GameCore {

// A cannon ball. It flies along the barrel from the muzzle, bursts on the player (ending the run) or on
// a wall (harmlessly), and goes back to its cannon's pool a while after the burst. Coins, chests and
// stairs let it pass.
class CannonProjectile final : public engine::Component, public ITriggerIgnorObject {
public:
    using ReturnCallback = std::function<void(CannonProjectile*)>;

    // The return callback of the current flight.
    ReturnCallback ReturnInPoolEvent;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // At the muzzle, as a child of it (so it sinks with its storey).
    void SetProjectilePosition(engine::Transform& owner);
    void ProjectileAddForce(engine::Vector3 direction, const ReturnCallback& returnEvent);
    void ProjectileIsHit();
    void ChangeActivityStatus(ObjectStatus status);
    void ProjectileResetPhysics();

    engine::Rigidbody* Body() const { return _rigidbody; }
    engine::SphereCollider* Collider() const { return _collider; }
    engine::GameObject* VisualProjectile() const { return _visualProjectile; }
    engine::ParticleSystem* Explosion() const { return _explosionProjectile.Get(); }
    float Timer() const { return _timer; }
    float Force() const { return _force; }

    static void ReadFields(CannonProjectile& ball, engine::FieldReader& reader);

private:
    engine::Coroutine LateDestroy();

    engine::Rigidbody* _rigidbody = nullptr;
    engine::SphereCollider* _collider = nullptr;
    engine::GameObject* _visualProjectile = nullptr;
    engine::ObjectRef<engine::ParticleSystem> _explosionProjectile;
    float _timer = 1.0f;
    float _force = 4.0f;
};

} // namespace Quorvane::GameCore
