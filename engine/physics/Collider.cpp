/*
 * Ties a collider to its scene's physics world: joined on Awake, left on destruction. Disabling
 * drops only its pairs and pending events; it stays registered and later steps skip it.
 */
#include "engine/physics/Collider.h"

#include "physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Collider::~Collider() { LeaveWorld(); }

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

void Collider::Awake() {
    if (!_world) scene().physics().Register(*this);
}

void Collider::OnDisable() {
    if (_world) _world->Forget(*this);
}

void Collider::OnDestroy() { LeaveWorld(); }

void Collider::LeaveWorld() {
    if (_world) _world->Unregister(*this);
}

} // namespace engine
