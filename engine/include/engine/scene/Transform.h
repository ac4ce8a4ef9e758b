#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// Affine 3x4 matrix: rotation-and-scale in m, translation in t.
struct Affine {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 t{};
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Affine operator*(const Affine& o) const;
    Affine Inverse() const;
    static Affine TRS(Vector3 position, Quaternion rotation, Vector3 scale);
};

// Every scene object has exactly one, made with it. World values are computed from the parent chain.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    Vector3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalPosition(Vector3 p) { _localPosition = p; Touch(); }
    void SetLocalRotation(Quaternion q) { _localRotation = q; Touch(); }
    void SetLocalEulerAngles(Vector3 e) { _localRotation = Quaternion::Euler(e); Touch(); }
    void SetLocalScale(Vector3 s) { _localScale = s; Touch(); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 world);
    void SetRotation(Quaternion world);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }

    Affine LocalToWorld() const;
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorld().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return LocalToWorld().Inverse().MultiplyPoint(world); }

    Transform* parent() const { return _parent; }
    // Keeps the world placement when worldPositionStays, the local values otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int i) const { return _children[static_cast<std::size_t>(i)]; }
    const std::vector<Transform*>& children() const { return _children; }
    void DetachChildren();
    bool IsChildOf(const Transform* ancestor) const;

    // Taken from one process-wide counter whenever this transform's local placement or its parent changes,
    // so the largest stamp along the parent chain rises whenever the world placement may have changed.
    // Lets caches of world-space values (the physics world's collider bounds) skip the matrix work.
    std::uint64_t changeStamp() const { return _changeStamp; }
    // The largest stamp along the parent chain: rises whenever the world placement may have changed.
    std::uint64_t ChainStamp() const {
        std::uint64_t stamp = _changeStamp;
        for (const Transform* t = _parent; t; t = t->_parent) stamp = stamp > t->_changeStamp ? stamp : t->_changeStamp;
        return stamp;
    }
    // A fresh stamp from the same counter, for other placements built on a transform (a mesh's own
    // offset); LatestStamp is the last one handed out.
    static std::uint64_t NewStamp() { return ++_changeCounter; }
    static std::uint64_t LatestStamp() { return _changeCounter; }

private:
    void Touch() { _changeStamp = ++_changeCounter; }

    static inline std::uint64_t _changeCounter = 0;
    std::uint64_t _changeStamp = ++_changeCounter;
    Vector3 _localPosition{};
    Quaternion _localRotation{};
    Vector3 _localScale{1, 1, 1};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

} // namespace engine
