#pragma once

namespace engine {

class ComponentRegistry;

// Makes the engine's own components nameable in content files, with their authored fields:
//   BoxCollider     isTrigger, center, size         SphereCollider  isTrigger, center, radius
//   Rigidbody       velocity, angularVelocity, useGravity, isKinematic
//   Animator        states, defaultState, transitions
//   ParticleSystem  loop, duration, playOnAwake
// Every component also takes "enabled". The transform is every object's own, set from the object's
// position, rotation and scale. ComponentRegistry::Instance() calls this when it is made.
void RegisterEngineComponents(ComponentRegistry& registry);

} // namespace engine
