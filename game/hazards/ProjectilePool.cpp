/*
 * Supplies the two steps BaseGameObjectPool leaves open: copying a ball from its template, and
 * moving it into or out of store.
 */
#include "game/hazards/ProjectilePool.h"

#include "engine/content/Instantiate.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Quorvane::GameCore {

CannonProjectile* ProjectilePool::CreateNewGameObject(const engine::Template& poolObject) {
    engine::GameObject* copy = engine::Instantiate(poolObject);
    auto* ball = copy->GetComponent<CannonProjectile>();
    if (!ball) {
        // Nothing to fly: the copy would only lie about, so it goes at once.
        engine::Log::Error("the cannon ball template '" + poolObject.name() + "' has no CannonProjectile");
        copy->scene().Destroy(copy);
    }
    // Null after a failure; LevelCannon::Shoot then gives up that shot.
    return ball;
}

// Runs on return and on hand-out alike, so a ball taken from the pool is still at the parking
// position and the cannon must place it before firing.
void ProjectilePool::ChangeActiveStatusGameObject(CannonProjectile& currentObject, ObjectStatus status) {
    engine::Transform& t = currentObject.transform();
    t.SetParent(nullptr, true);
    t.SetPosition(ParkingPosition);
    currentObject.ProjectileResetPhysics();
    currentObject.ChangeActivityStatus(status);
}

} // namespace Quorvane::GameCore
