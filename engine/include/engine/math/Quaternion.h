#pragma once
#include "engine/math/Vector3.h"

namespace engine {

// Unit quaternion. Euler angles follow the convention the content is authored in: degrees,
// applied z, then x, then y (yaw last), so a pure yaw round-trips through EulerAngles().
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion Identity() { return {}; }

    static Quaternion Euler(float pitchDeg, float yawDeg, float rollDeg);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);

    // Each component in [0, 360).
    Vector3 EulerAngles() const;

    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(Vector3 v) const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    bool operator==(const Quaternion&) const = default;
};

} // namespace engine
