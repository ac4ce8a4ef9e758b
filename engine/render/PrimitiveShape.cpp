/*
 * Converts shapes to and from their content names through one table indexed by the enum's value.
 */
#include "engine/render/PrimitiveShape.h"

#include <array>

namespace engine {
namespace {
// Must follow the enum's order, since an index is cast straight to a shape: "Cone" at 4 is
// PrimitiveShape::Cone.
constexpr std::array<std::string_view, PrimitiveShapeCount> kNames = {"Cube", "Sphere", "Cylinder", "Capsule",
                                                                      "Cone", "Plane",  "Coin",     "Torus"};
} // namespace

std::optional<PrimitiveShape> PrimitiveShapeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<PrimitiveShape>(i);
    // The match is exact, so "cube" in lower case ends here.
    return std::nullopt;
}

std::string_view PrimitiveShapeName(PrimitiveShape shape) {
    auto i = static_cast<std::size_t>(shape);
    // A value outside the enum gives an empty view.
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

} // namespace engine
