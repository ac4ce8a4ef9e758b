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
};

} // namespace engine
