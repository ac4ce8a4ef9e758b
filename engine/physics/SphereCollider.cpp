/*
 * Turns a local sphere into a world centre, radius and bounding box; the centre comes from the
 * caller's matrix, the radius from the transform's lossy scale.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float SphereCollider::worldRadius() const {
    Vector3 s = transform().lossyScale();
    // Radius 0.5 at scale (1, -3, 2) gives 1.5.
    return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void SphereCollider::WorldSphere(const Affine& localToWorld, Vector3& outCenter, float& outRadius) const {
    outCenter = localToWorld.MultiplyPoint(center);
    // worldRadius() keeps the sign of a negative radius, which would turn the bounds inside out.
    outRadius = std::fabs(worldRadius());
}

Bounds SphereCollider::WorldBounds(const Affine& localToWorld) const {
    Vector3 c;
    float r;
    WorldSphere(localToWorld, c, r);
    return Bounds::FromCenterExtents(c, {r, r, r});
}

} // namespace engine
