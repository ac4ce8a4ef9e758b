#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Transform.h"

namespace engine {
class BoxCollider;
class Collider;
} // namespace engine

namespace Quorvane::GameCharacter {

// The player's ground probe: four short rays straight down from points spread from the front face of
// its box to the rear face, at the height of the box's own object. Ground is a solid collider no more
// than 0.2 below one of the points; a ray whose nearest hit is a trigger volume finds none.
//
// A ray passes through the colliders its point lies in (the player's own box among them, which holds
// the points): only what lies below the point counts, or the player would always stand on itself.
// (The physics world's own Raycast stops at distance 0 inside a collider, hence the probe's own test.)
// The four rays share one overlap query of the physics world.
class GroundHandler final {
public:
    static constexpr float RayLength = 0.3f;
    static constexpr float GroundDistance = 0.2f;
    static constexpr int RayCount = 4;

    // Makes the probe pivot: an empty child "Pivot" of the collider's object at the centre of the box's
    // front face in that object's space (the box's centre offset left out).
    explicit GroundHandler(engine::BoxCollider& collider);

    bool CheckGround();
    // The origin of ray i (0 = front), for tests and gizmos.
    engine::Vector3 RayOrigin(int i) const;
    engine::Transform* PivotPoint() const { return _pivotPoint.Get(); }

    // The nearest collider straight below `origin` within the ray's length, among `candidates`, and its
    // distance; none when nothing lies below.
    static const engine::Collider* NearestBelow(engine::Vector3 origin, const std::vector<engine::Collider*>& candidates,
                                                float& distance);

private:
    bool DrawRay(engine::Vector3 origin) const;

    engine::ObjectRef<engine::Transform> _pivotPoint;
    // Reused by every check, so the probe does not allocate in play.
    std::vector<engine::Collider*> _candidates;
};

} // namespace Quorvane::GameCharacter
