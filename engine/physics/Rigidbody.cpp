/*
 * Ties a body's membership of the scene's physics world to its lifetime, and passes position and
 * rotation straight through to the object's transform.
 */
#include "engine/physics/Rigidbody.h"

#include "physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Rigidbody::~Rigidbody() { LeaveWorld(); }

Vector3 Rigidbody::position() const { return transform().position(); }
void Rigidbody::SetPosition(Vector3 world) { transform().SetPosition(world); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::SetRotation(Quaternion world) { transform().SetRotation(world); }

void Rigidbody::Awake() {
    if (!_world) scene().physics().Register(*this);
}

void Rigidbody::OnDestroy() { LeaveWorld(); }

// Runs from OnDestroy and again from the destructor, because the world lists bodies by plain
// pointer.
void Rigidbody::LeaveWorld() {
    if (_world) _world->Unregister(*this);
}

} // namespace engine
