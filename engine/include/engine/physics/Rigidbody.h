#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

// A body the physics world moves: each physics step its transform travels by velocity × step, and the
// world pushes its solid colliders out of the solid colliders it runs into. The engine adds no gravity
// unless useGravity is set. A kinematic body is never moved by the world but still takes part in trigger
// volumes. A body never sleeps.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    Vector3 velocity{};
    // Radians per second. Only the part about the vertical axis turns the body: the world stays axis-aligned.
    Vector3 angularVelocity{};
    bool useGravity = false;
    bool isKinematic = false;

    // World placement of the body's transform.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);

    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void LeaveWorld();

    PhysicsWorld* _world = nullptr;
};

} // namespace engine
