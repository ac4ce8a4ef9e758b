#include "engine/physics/BoxCollider.h"

#include <algorithm>

namespace engine {

Bounds BoxCollider::WorldBounds(const Affine& m) const {
    const float lo[3] = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, center.z - size.z * 0.5f};
    const float hi[3] = {center.x + size.x * 0.5f, center.y + size.y * 0.5f, center.z + size.z * 0.5f};
    const float t[3] = {m.t.x, m.t.y, m.t.z};
    float outMin[3], outMax[3];
    // Each world coordinate of a corner is a sum of one term per local axis, added in the order
    // Affine::MultiplyPoint adds them. Rounded addition is monotonic, so summing the smallest (largest)
    // term of each axis gives exactly the smallest (largest) of the eight transformed corners.
    for (int i = 0; i < 3; ++i) {
        float sumMin = 0.0f, sumMax = 0.0f;
        for (int j = 0; j < 3; ++j) {
            float a = m.m[i][j] * lo[j], b = m.m[i][j] * hi[j];
            float small = std::min(a, b), large = std::max(a, b);
            sumMin = j == 0 ? small : sumMin + small;
            sumMax = j == 0 ? large : sumMax + large;
        }
        outMin[i] = sumMin + t[i];
        outMax[i] = sumMax + t[i];
    }
    return {{outMin[0], outMin[1], outMin[2]}, {outMax[0], outMax[1], outMax[2]}};
}

} // namespace engine
