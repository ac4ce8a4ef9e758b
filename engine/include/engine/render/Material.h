#pragma once
#include <string>

#include "engine/math/Vector3.h"

namespace engine {

// The look of one mesh copy. Held by value in each MeshRenderer, so tinting or texturing a copy never
// reaches the template it came from or its siblings.
struct Material {
    // Meshes are drawn opaque: the alpha is kept but does not fade them.
    Color baseColor{1, 1, 1, 1};
    // Added on top of the lit colour: glowing coins, portal cores, lamp bulbs.
    Color emissive{0, 0, 0, 1};
    // A sprite name from the atlas, mapped over the mesh's 0..1 texture coordinates (the picture's
    // top at the mesh's top) and multiplied by the base colour; empty for none.
    std::string texture;

    bool operator==(const Material&) const = default;
};

} // namespace engine
