/*
 * Forwards queries to the active scene's physics world. Without an active scene a ray misses and
 * an overlap counts 0, leaving hit and results untouched.
 */
#include "engine/physics/Physics.h"

#include "physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    if (!Scene::HasActive()) return false;
    return Scene::Active().physics().Raycast(origin, direction, hit, maxDistance);
}

int Physics::OverlapBox(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& results) {
    if (!Scene::HasActive()) return 0;
    return Scene::Active().physics().OverlapBox(center, halfExtents, results);
}

} // namespace engine
