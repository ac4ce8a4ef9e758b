#pragma once
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// Handed to OnCollisionEnter: the other side of a solid contact that has just begun.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other side's body, if it has one
    // Unit axis pointing from the other collider towards the receiver (up for a body landing on a floor).
    Vector3 normal{};
};

} // namespace engine
