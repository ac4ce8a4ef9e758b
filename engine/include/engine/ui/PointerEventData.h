#pragma once
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

// What the pointer did, in window pixels (top-left origin).
struct PointerEventData {
    Vector2 position;       // where the pointer is now
    Vector2 pressPosition;  // where it went down
    int pointerId = 0;      // mouse button or finger
    GameObject* target = nullptr;  // the element the raycast hit (the handler may sit on a parent)
};

} // namespace engine
