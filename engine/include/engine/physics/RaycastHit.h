#pragma once
#include "engine/math/Vector3.h"

namespace engine {

class Collider;

// What a ray cast found: the closest collider along the ray. Trigger volumes are hit too; callers that
// want ground check hit.collider->isTrigger themselves.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{};
    float distance = 0.0f;
    // Outward face normal at the point; the reverse of the ray when it starts inside the collider.
    Vector3 normal{};
};

} // namespace engine
