#pragma once
#include <cstdint>

#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A shape the physics world knows about. It joins its scene's world when it is created (Awake) and leaves
// it when destroyed. Switching it off (SetEnabled(false)) or deactivating its object takes it out of the
// simulation at once: its contacts end without exit notifications, and switched on again inside a volume
// it enters that volume anew at the next physics step.
class Collider : public Component {
public:
    ~Collider() override;

    // A trigger volume reports entries and exits and never blocks bodies.
    bool isTrigger = false;

    // The Rigidbody on this object or on the nearest parent that has one; nullptr for static colliders.
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned box around the collider, from its transforms as they stand now.
    Bounds bounds() const { return WorldBounds(transform().LocalToWorld()); }
    bool IsSphere() const { return _sphere; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(bool sphere) : _sphere(sphere) {}

private:
    friend class PhysicsWorld;
    virtual Bounds WorldBounds(const Affine& localToWorld) const = 0;
    void LeaveWorld();

    bool _sphere;
    PhysicsWorld* _world = nullptr;

    // The world's memo of this collider's world shape: valid while the largest change stamp along the
    // transform chain and the shape fields it was made from stay the same.
    bool _shapeValid = false;
    std::uint64_t _shapeStamp = 0;
    std::uint64_t _localStamp = 0;  // of its own transform, when _localMatrix was made
    Affine _localMatrix{};
    Vector3 _shapeCenter{};
    Vector3 _shapeSize{};  // a sphere keeps its radius in x
    Bounds _worldBox{};
    Vector3 _worldSphereCenter{};
    float _worldSphereRadius = 0.0f;
};

} // namespace engine
