#pragma once
#include <optional>
#include <string_view>

namespace engine {

// The built-in meshes a MeshRenderer can show. Each is unit sized and centred on the origin
// (a unit cube, a sphere of diameter 1, a cylinder of diameter 1 and height 1...), so an object's
// scale is its size in world units.
enum class PrimitiveShape { Cube, Sphere, Cylinder, Capsule, Cone, Plane, Coin, Torus };

inline constexpr int PrimitiveShapeCount = 8;

// Names as authored in content: "Cube", "Sphere", "Cylinder", "Capsule", "Cone", "Plane", "Coin", "Torus".
std::optional<PrimitiveShape> PrimitiveShapeFromName(std::string_view name);
std::string_view PrimitiveShapeName(PrimitiveShape shape);

} // namespace engine
