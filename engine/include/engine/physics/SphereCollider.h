#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere around a local centre. Its world radius is the radius times the largest absolute lossy scale.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(true) {}

    Vector3 center{};
    float radius = 0.5f;

    Vector3 worldCenter() const { return transform().LocalToWorld().MultiplyPoint(center); }
    float worldRadius() const;

private:
    friend class PhysicsWorld;
    Bounds WorldBounds(const Affine& localToWorld) const override;
    // World centre and radius from an already computed matrix.
    void WorldSphere(const Affine& localToWorld, Vector3& outCenter, float& outRadius) const;
};

} // namespace engine
