#include "game/character/GroundHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Quorvane::GameCharacter {
namespace {
// From the front face to the rear face: the box's depth in three steps.
float StepOf(const engine::Transform& pivot) {
    const engine::Vector3 p = pivot.localPosition();
    return engine::Vector3::Distance(p, -p) / 3.0f;
}

// Distance down from `o` to the collider's top, or false when the ray misses it or starts inside it (a
// point on the top face is on it, at distance 0).
bool DistanceDown(engine::Vector3 o, const engine::Collider& c, float& distance) {
    if (c.IsSphere()) {
        const auto& sphere = static_cast<const engine::SphereCollider&>(c);
        const engine::Vector3 centre = sphere.worldCenter();
        const float r = sphere.worldRadius();
        const float dx = o.x - centre.x, dy = o.y - centre.y, dz = o.z - centre.z;
        const float across = dx * dx + dz * dz;
        if (across + dy * dy < r * r || across > r * r || dy < 0.0f) return false;
        distance = o.y - (centre.y + std::sqrt(r * r - across));
        return distance >= 0.0f;
    }
    const engine::Bounds box = c.bounds();
    if (o.x < box.min.x || o.x > box.max.x || o.z < box.min.z || o.z > box.max.z || o.y < box.max.y) return false;
    // Straight down: exactly the height above the top face.
    distance = o.y - box.max.y;
    return true;
}
} // namespace

GroundHandler::GroundHandler(engine::BoxCollider& collider) {
    engine::GameObject* pivot = collider.scene().CreateGameObject("Pivot", &collider.transform());
    pivot->transform().SetLocalPosition({0.0f, 0.0f, collider.size.z / 2.0f});
    _pivotPoint = &pivot->transform();
    _candidates.reserve(32);
}

engine::Vector3 GroundHandler::RayOrigin(int i) const {
    const engine::Transform* pivot = _pivotPoint.Get();
    if (!pivot) return {};
    return pivot->position() - pivot->forward() * (StepOf(*pivot) * static_cast<float>(i));
}

const engine::Collider* GroundHandler::NearestBelow(engine::Vector3 origin,
                                                    const std::vector<engine::Collider*>& candidates, float& distance) {
    const engine::Collider* nearest = nullptr;
    for (const engine::Collider* c : candidates) {
        float d = 0.0f;
        if (!c->IsActiveAndEnabled() || !DistanceDown(origin, *c, d) || d > RayLength) continue;
        // Of two at the same distance, the first found (the one registered first).
        if (!nearest || d < distance) {
            nearest = c;
            distance = d;
        }
    }
    return nearest;
}

bool GroundHandler::DrawRay(engine::Vector3 origin) const {
    float distance = 0.0f;
    const engine::Collider* hit = NearestBelow(origin, _candidates, distance);
    return hit && !hit->isTrigger && distance <= GroundDistance;
}

bool GroundHandler::CheckGround() {
    const engine::Transform* pivot = _pivotPoint.Get();
    if (!pivot) return false;
    engine::Vector3 origins[RayCount];
    const engine::Vector3 front = pivot->position();
    const engine::Vector3 back = pivot->forward() * StepOf(*pivot);
    engine::Vector3 lo = front, hi = front;
    for (int i = 0; i < RayCount; ++i) {
        origins[i] = front - back * static_cast<float>(i);
        lo = {std::min(lo.x, origins[i].x), std::min(lo.y, origins[i].y), std::min(lo.z, origins[i].z)};
        hi = {std::max(hi.x, origins[i].x), std::max(hi.y, origins[i].y), std::max(hi.z, origins[i].z)};
    }
    // Everything the four rays can reach: the points and the ray length below them.
    lo.y -= RayLength;
    _candidates.clear();
    engine::Physics::OverlapBox((lo + hi) * 0.5f, (hi - lo) * 0.5f, _candidates);
    for (const engine::Vector3& origin : origins)
        if (DrawRay(origin)) return true;
    return false;
}

} // namespace Quorvane::GameCharacter
