#pragma once
#include <algorithm>

#include "engine/math/Vector3.h"

namespace engine {

// An axis-aligned box in world space. Intervals are closed: boxes whose faces touch intersect.
struct Bounds {
    Vector3 min{};
    Vector3 max{};

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 min_, Vector3 max_) : min(min_), max(max_) {}
    static constexpr Bounds FromCenterExtents(Vector3 center, Vector3 extents) {
        return {center - extents, center + extents};
    }

    constexpr Vector3 center() const { return (min + max) * 0.5f; }
    constexpr Vector3 size() const { return max - min; }
    constexpr Vector3 extents() const { return (max - min) * 0.5f; }

    constexpr bool Contains(Vector3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    constexpr bool Intersects(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
    // Squared distance from p to the nearest point of the box (0 inside or on it).
    float SqrDistance(Vector3 p) const {
        float dx = std::max({min.x - p.x, 0.0f, p.x - max.x});
        float dy = std::max({min.y - p.y, 0.0f, p.y - max.y});
        float dz = std::max({min.z - p.z, 0.0f, p.z - max.z});
        return dx * dx + dy * dy + dz * dz;
    }
    void Translate(Vector3 d) {
        min += d;
        max += d;
    }
    constexpr bool operator==(const Bounds&) const = default;
};

} // namespace engine
