#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box in its transform's local space. Its world box is the bounding box of the eight corners under the
// full local-to-world matrix, so quarter turns and mirrored parents (scale -1) give exact faces.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(false) {}

    Vector3 center{};
    Vector3 size{1.0f, 1.0f, 1.0f};

private:
    Bounds WorldBounds(const Affine& localToWorld) const override;
};

} // namespace engine
