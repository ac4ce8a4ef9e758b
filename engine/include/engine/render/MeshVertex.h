#pragma once
#include "engine/math/Vector3.h"

namespace engine {

// One corner of a mesh triangle.
struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

} // namespace engine
