#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

Vector3 Affine::MultiplyPoint(Vector3 p) const { return MultiplyVector(p) + t; }

// Leaves t out, so directions and offsets are turned and scaled but not moved.
Vector3 Affine::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// The product applies o first and this second, so o's translation has to go through this whole
// matrix.
Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    r.t = MultiplyPoint(o.t);
    return r;
}

Affine Affine::Inverse() const {
    const auto& a = m;
    double det = static_cast<double>(a[0][0]) * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                 static_cast<double>(a[0][1]) * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                 static_cast<double>(a[0][2]) * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Affine r;
    // A zero determinant, as from a scale of 0 on one axis, has no inverse; the answer is then the
    // identity, the default Affine.
    if (det == 0.0) return r;
    double inv = 1.0 / det;
    r.m[0][0] = static_cast<float>((a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv);
    r.m[0][1] = static_cast<float>((a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv);
    r.m[0][2] = static_cast<float>((a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv);
    r.m[1][0] = static_cast<float>((a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv);
    r.m[1][1] = static_cast<float>((a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv);
    r.m[1][2] = static_cast<float>((a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv);
    r.m[2][0] = static_cast<float>((a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv);
    r.m[2][1] = static_cast<float>((a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv);
    r.m[2][2] = static_cast<float>((a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv);
    // Solving p' = M p + t for p gives a translation of minus the inverse matrix times t, so r.m
    // must be complete here.
    r.t = -r.MultiplyVector(t);
    return r;
}

Affine Affine::TRS(Vector3 position, Quaternion q, Vector3 s) {
    Affine r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z, xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z,
          wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    float rot[3][3] = {{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
                       {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
                       {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}};
    float sc[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Quarter turns should give exact zeros and ones, so that axis-aligned boxes stay exact.
            // cos 45° squared in float is 0.49999997, so the ones need snapping as much as the zeros.
            float e = rot[i][j];
            // Ones are snapped before the scale goes in, while they are still near 1.
            if (e > 1.0f - 1e-6f && e < 1.0f + 1e-6f) e = 1.0f;
            else if (e < -1.0f + 1e-6f && e > -1.0f - 1e-6f) e = -1.0f;
            // Scaling column j stretches along the object's own axes, before the rotation.
            float v = e * sc[j];
            // A quarter turn leaves 1 - 2 * 0.49999997, about 6e-8, which becomes 0 here.
            if (v > -1e-6f && v < 1e-6f) v = 0.0f;
            r.m[i][j] = v;
        }
    r.t = position;
    return r;
}

Affine Transform::LocalToWorld() const {
    Affine local = Affine::TRS(_localPosition, _localRotation, _localScale);
    return _parent ? _parent->LocalToWorld() * local : local;
}

Vector3 Transform::position() const { return _parent ? _parent->LocalToWorld().MultiplyPoint(_localPosition) : _localPosition; }

Quaternion Transform::rotation() const { return _parent ? _parent->rotation() * _localRotation : _localRotation; }

Vector3 Transform::lossyScale() const {
    return _parent ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

void Transform::SetPosition(Vector3 world) {
    _localPosition = _parent ? _parent->LocalToWorld().Inverse().MultiplyPoint(world) : world;
    Touch();
}

void Transform::SetRotation(Quaternion world) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    _localRotation = _parent ? _parent->rotation().Inverse() * world : world;
    Touch();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    bool wasActive = gameObject().activeInHierarchy();
    _parent = parent;
    Touch();
    if (parent) parent->_children.push_back(this);
    gameObject().RefreshActiveInHierarchy();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::One();
        _localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
    bool isActive = gameObject().activeInHierarchy();
    if (wasActive != isActive) gameObject().PropagateActivation(isActive);
}

// Each SetParent call removes the child from _children, so the loop ends, and no iterator may be
// held across it.
void Transform::DetachChildren() {
    while (!_children.empty()) _children.back()->SetParent(nullptr, true);
}

// The walk starts at this, so a transform counts as its own child; a null ancestor answers false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

} // namespace engine
