#pragma once
#include <limits>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// Queries on the active scene's physics world (Scene::Active().physics()).
class Physics {
public:
    // Closest collider along the ray within maxDistance (inclusive), trigger volumes included; false when
    // there is none or no scene is running.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
    // Appends the active colliders touching the box; returns how many were appended.
    static int OverlapBox(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& results);
};

} // namespace engine
