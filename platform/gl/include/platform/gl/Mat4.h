#pragma once
#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace platform {

// Column-major 4x4, as GL reads it. The engine's world is left-handed (x right, y up, z forward), so
// the views below look along +z and keep +x on the right of the screen.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }

    engine::Vector3 TransformPoint(engine::Vector3 p, float* wOut = nullptr) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        if (wOut) *wOut = w;
        return {x, y, z};
    }

    // World to view for an eye at `position` with the given orientation.
    static Mat4 View(engine::Vector3 position, engine::Quaternion rotation) {
        engine::Vector3 r = rotation * engine::Vector3::Right();
        engine::Vector3 u = rotation * engine::Vector3::Up();
        engine::Vector3 f = rotation * engine::Vector3::Forward();
        Mat4 v;
        const engine::Vector3 axes[3] = {r, u, f};
        for (int i = 0; i < 3; ++i) {
            v.at(i, 0) = axes[i].x;
            v.at(i, 1) = axes[i].y;
            v.at(i, 2) = axes[i].z;
            v.at(i, 3) = -engine::Vector3::Dot(axes[i], position);
        }
        return v;
    }

    // World to view for an eye looking along `forward` (unit), keeping world up as near up as it can.
    static Mat4 ViewAlong(engine::Vector3 position, engine::Vector3 forward) {
        engine::Vector3 upHint = std::fabs(forward.y) > 0.99f ? engine::Vector3{0, 0, 1} : engine::Vector3::Up();
        engine::Vector3 r = engine::Vector3::Cross(upHint, forward).Normalized();
        engine::Vector3 u = engine::Vector3::Cross(forward, r);
        Mat4 v;
        const engine::Vector3 axes[3] = {r, u, forward};
        for (int i = 0; i < 3; ++i) {
            v.at(i, 0) = axes[i].x;
            v.at(i, 1) = axes[i].y;
            v.at(i, 2) = axes[i].z;
            v.at(i, 3) = -engine::Vector3::Dot(axes[i], position);
        }
        return v;
    }

    // View z (forward, positive) from near..far to clip depth -1..1.
    static Mat4 Perspective(float verticalFovDeg, float aspect, float nearPlane, float farPlane) {
        float f = 1.0f / std::tan(verticalFovDeg * 0.5f * 3.14159265f / 180.0f);
        Mat4 p;
        p.at(0, 0) = f / aspect;
        p.at(1, 1) = f;
        p.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
        p.at(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
        p.at(3, 2) = 1.0f;
        p.at(3, 3) = 0.0f;
        return p;
    }

    // An axis box in view space (z forward) to the clip cube.
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
        Mat4 p;
        p.at(0, 0) = 2.0f / (right - left);
        p.at(1, 1) = 2.0f / (top - bottom);
        p.at(2, 2) = 2.0f / (farPlane - nearPlane);
        p.at(0, 3) = -(right + left) / (right - left);
        p.at(1, 3) = -(top + bottom) / (top - bottom);
        p.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
        return p;
    }

    // Canvas pixels (origin top left, y down) to clip space.
    static Mat4 Canvas(float width, float height) {
        Mat4 p;
        p.at(0, 0) = 2.0f / width;
        p.at(1, 1) = -2.0f / height;
        p.at(0, 3) = -1.0f;
        p.at(1, 3) = 1.0f;
        return p;
    }
};

} // namespace platform
