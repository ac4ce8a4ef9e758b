#pragma once
#include <vector>

#include "engine/render/MeshVertex.h"
#include "engine/render/PrimitiveShape.h"

namespace engine {

// Triangle lists for the built-in shapes. Every triangle carries its own face normal (flat shading,
// the low-poly look), winds counter-clockwise seen from outside, and the shapes fit the boxes below,
// centred on the origin:
//   Cube, Sphere, Cylinder (axis y), Cone (apex up), Torus (in the x/z plane): 1 x 1 x 1
//   Capsule (axis y): 1 x 2 x 1        Plane (x/z, facing up): 1 x 0 x 1
//   Coin (a bevelled disc facing z, spun about y it shows both faces): 1 x 1 x 0.12
class PrimitiveMesh {
public:
    static void Build(PrimitiveShape shape, std::vector<MeshVertex>& out);
};

} // namespace engine
