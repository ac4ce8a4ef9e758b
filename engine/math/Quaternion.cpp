/*
 * Converts between Euler angles, axis-angle and unit quaternions, and combines and applies
 * rotations. The conversions from and to Euler angles work in double and narrow to float at the
 * end; Wrap360 then hides the remaining noise. The products stay in float and don't renormalize.
 */
#include "engine/math/Quaternion.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr double kDeg2Rad = std::numbers::pi / 180.0;
constexpr double kRad2Deg = 180.0 / std::numbers::pi;

// fmod keeps the sign of its input, so -90 gives -90 and then 270. Values within 1e-4 of a whole
// degree snap to it: 89.99996 becomes 90.
float Wrap360(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    // Rounding noise from the trigonometry must not turn 0 into 359.99997.
    if (360.0 - r < 1e-4) r = 0.0;
    if (std::fabs(r - std::round(r)) < 1e-4) r = std::round(r);
    return static_cast<float>(r);
}
} // namespace

// Half angles, as a quaternion stores the cosine and sine of half the turn: a yaw of 90 alone
// gives w = y = 0.7071 and x = z = 0.
Quaternion Quaternion::Euler(float pitchDeg, float yawDeg, float rollDeg) {
    double hx = pitchDeg * kDeg2Rad * 0.5, hy = yawDeg * kDeg2Rad * 0.5, hz = rollDeg * kDeg2Rad * 0.5;
    double cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy), cz = std::cos(hz),
           sz = std::sin(hz);
    // q = qy * qx * qz
    Quaternion q;
    q.w = static_cast<float>(cy * cx * cz + sy * sx * sz);
    q.x = static_cast<float>(cy * sx * cz + sy * cx * sz);
    q.y = static_cast<float>(sy * cx * cz - cy * sx * sz);
    q.z = static_cast<float>(cy * cx * sz - sy * sx * cz);
    return q;
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 a = axis.Normalized();
    double h = deg * kDeg2Rad * 0.5;
    float s = static_cast<float>(std::sin(h));
    return {a.x * s, a.y * s, a.z * s, static_cast<float>(std::cos(h))};
}

Vector3 Quaternion::EulerAngles() const {
    double qx = x, qy = y, qz = z, qw = w;
    double sinPitch = 2.0 * (qw * qx - qy * qz);
    double pitch, yaw, roll;
    // Near straight up or down, yaw and roll turn about the same axis, so roll is set to 0 and yaw
    // takes the whole turn. The threshold is reached at a pitch of about 89.74 degrees, which then
    // reads as 90, or as 270 when negative.
    if (std::fabs(sinPitch) >= 0.99999) {
        pitch = std::copysign(std::numbers::pi / 2, sinPitch);
        yaw = std::atan2(-2.0 * (qx * qz - qw * qy), 1.0 - 2.0 * (qy * qy + qz * qz));
        roll = 0;
    } else {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(2.0 * (qx * qz + qw * qy), 1.0 - 2.0 * (qx * qx + qy * qy));
        roll = std::atan2(2.0 * (qx * qy + qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz));
    }
    return {Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg)};
}

// The right-hand rotation applies first, which is why Euler's qy * qx * qz turns about z before x
// and y.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

} // namespace engine
