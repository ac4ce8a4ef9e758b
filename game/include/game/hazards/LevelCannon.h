#pragma once
#include <memory>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/content/Template.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Transform.h"
#include "game/hazards/CannonProjectile.h"
#include "game/hazards/LevelTrap.h"
#include "game/hazards/ProjectilePool.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::GameCore {

// A cannon: while its storey is the player's it fires balls along its barrel every reload time (drawn
// once per activation from its records), the first shot at once with even odds. Its balls come from a
// pool of its own and go back there after they burst.
class LevelCannon final : public LevelTrap {
public:
    // Used when no record is authored.
    static constexpr float DefaultReloadTime = 2.0f;

    LevelCannon();

    void SetupObject() override;
    void ObjectCreate() override;
    void Activation() override;
    void Deactivation() override;

    void Shoot();
    // The return callback each ball is given: back to this cannon's pool under the template's key.
    void ReturnAllProjectilesInPool(CannonProjectile* projectile);
    // Balls still under the muzzle from the module's last storey go back to the pool.
    void ResetProjectileInCannon();

    bool IsActive() const { return _isActive; }
    // Where the balls fly: the muzzle's forward, mirrored with its storey.
    engine::Vector3 FireDirection() const;
    engine::Transform* FirePoint() const { return _firePoint; }
    const ProjectilePool& Pool() const { return *_pool; }
    const engine::Template* Projectile() const { return _projectile; }
    void SetProjectile(const engine::Template* projectile) { _projectile = projectile; }

    static void ReadFields(LevelCannon& cannon, engine::FieldReader& reader);

private:
    engine::Coroutine CannonProcess();
    void CrossFade(std::string_view state);
    int PoolKey() const { return _projectile ? _projectile->GetInstanceID() : 0; }

    engine::ObjectRef<engine::Animator> _animator;
    engine::Transform* _firePoint = nullptr;
    std::unique_ptr<ProjectilePool> _pool;
    const engine::Template* _projectile = nullptr;
    bool _isActive = false;
    // Bound once, so a shot copies a callback without touching the heap.
    const CannonProjectile::ReturnCallback _returnCallback;
};

} // namespace Quorvane::GameCore
