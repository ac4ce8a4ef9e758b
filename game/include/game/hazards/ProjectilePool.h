#pragma once
#include "engine/content/Template.h"
#include "game/hazards/CannonProjectile.h"
#include "game/level/BaseGameObjectPool.h"

namespace Quorvane::GameCore {

// One cannon's balls, filed under the identity hash of their template. Idle balls wait out of sight,
// switched off, with no parent.
class ProjectilePool final : public BaseGameObjectPool<int, CannonProjectile, engine::Template> {
public:
    static constexpr engine::Vector3 ParkingPosition{99.0f, 99.0f, 99.0f};

protected:
    // A fresh top-level copy of the ball template.
    CannonProjectile* CreateNewGameObject(const engine::Template& poolObject) override;
    void ChangeActiveStatusGameObject(CannonProjectile& currentObject, ObjectStatus status) override;
};

} // namespace Quorvane::GameCore
