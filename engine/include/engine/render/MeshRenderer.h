#pragma once
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/PrimitiveShape.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

// Shows one built-in mesh on its object. The mesh sits at `offset` (rotated by `rotation`, Euler degrees,
// and sized by `scale`) inside the object's own space, so a figure can be put together from several
// renderers on child objects without extra transforms. Disabled renderers, and renderers on inactive
// objects, are not drawn.
class MeshRenderer final : public Component {
public:
    // Joins the scene's render list when it wakes, leaves it when destroyed.
    void Awake() override;
    void OnDestroy() override;

    PrimitiveShape shape = PrimitiveShape::Cube;
    Vector3 offset{};
    Vector3 rotation{};
    Vector3 scale{1, 1, 1};
    Material material;
    bool castShadows = true;

    // Object-to-world of the mesh itself: the object's transform followed by the renderer's own placement.
    Affine MeshToWorld() const {
        return transform().LocalToWorld() * Affine::TRS(offset, Quaternion::Euler(rotation), scale);
    }
    // Rises (a Transform stamp) whenever MeshToWorld may have changed: the transform chain moved, or
    // the renderer's own offset, rotation or scale were set to other values since the last call.
    // Lets the renderer keep what it drew of meshes that stood still (their shadows).
    std::uint64_t PlacementStamp() const;

private:
    mutable Vector3 _seenOffset{}, _seenRotation{}, _seenScale{1, 1, 1};
    mutable std::uint64_t _fieldStamp = 0;
};

} // namespace engine
