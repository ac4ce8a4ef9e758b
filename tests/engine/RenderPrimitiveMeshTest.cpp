/*
 * Checks the generated primitive meshes by measuring them, not by comparing stored vertices. One
 * table gives each shape's box, ideal volume and whether it is closed; it drives a suite over all
 * shapes and a second one over the closed shapes only. The first looks at normals, winding,
 * texture coordinates, extent and volume, the second at whether the surface has holes. Separate
 * tests cover the shape names and the transform that places a mesh in the world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct ShapeCase {
    PrimitiveShape shape;
    Vector3 halfExtent;  // the documented bounding box
    double volume;       // of the smooth solid; the low-poly one is a little smaller
    bool closed;
};

// Volumes follow from the boxes. The capsule is a cylinder of radius 0.5 and height 1 (pi/4) plus
// two half spheres (pi/6), hence its half height of 1. The torus is 2 pi² R r² with R = 0.35 and r
// = 0.15, and R + r gives the 0.5 half extent. A new shape needs a row here to be covered by both
// suites.
const ShapeCase kShapes[] = {
    {PrimitiveShape::Cube, {0.5f, 0.5f, 0.5f}, 1.0, true},
    {PrimitiveShape::Sphere, {0.5f, 0.5f, 0.5f}, std::numbers::pi / 6, true},
    {PrimitiveShape::Cylinder, {0.5f, 0.5f, 0.5f}, std::numbers::pi / 4, true},
    {PrimitiveShape::Capsule, {0.5f, 1.0f, 0.5f}, std::numbers::pi / 4 + std::numbers::pi / 6, true},
    {PrimitiveShape::Cone, {0.5f, 0.5f, 0.5f}, std::numbers::pi / 12, true},
    {PrimitiveShape::Plane, {0.5f, 0.0f, 0.5f}, 0.0, false},
    {PrimitiveShape::Coin, {0.5f, 0.5f, 0.06f}, std::numbers::pi / 4 * 0.12, true},
    {PrimitiveShape::Torus, {0.5f, 0.15f, 0.5f}, 2 * std::numbers::pi * std::numbers::pi * 0.35 * 0.15 * 0.15, true},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ShapeCase; failures then show the shape's name instead of raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << PrimitiveShapeName(c.shape); }

class PrimitiveMeshTest : public ::testing::TestWithParam<ShapeCase> {};
class ClosedPrimitiveMeshTest : public ::testing::TestWithParam<ShapeCase> {};

// Vertices computed at the seam of a revolution (angle 0 and 2 pi) differ in the last bits.
std::tuple<long, long, long> Key(Vector3 p) {
    // Rounds to steps of 0.0001, so 0.5 becomes 5000 and positions that differ only by float noise
    // give the same key.
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST_P(PrimitiveMeshTest, TrianglesAreFlatShadedFaceOutwardAndFillTheirBox) {
    const ShapeCase& c = GetParam();
    std::vector<MeshVertex> v;
    PrimitiveMesh::Build(c.shape, v);
    ASSERT_FALSE(v.empty());
    // Fatal, because the loop reads v[i + 1] and v[i + 2] for each i without a further check.
    ASSERT_EQ(v.size() % 3, 0u);

    // Starts inside out, so the first vertex replaces both bounds.
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    double volume = 0;
    for (std::size_t i = 0; i < v.size(); i += 3) {
        Vector3 a = v[i].position, b = v[i + 1].position, d = v[i + 2].position;
        Vector3 faceNormal = Vector3::Cross(b - a, d - a).Normalized();
        for (int k = 0; k < 3; ++k) {
            const MeshVertex& m = v[i + static_cast<std::size_t>(k)];
            EXPECT_NEAR(m.normal.Magnitude(), 1.0f, 1e-4f);
            // Flat shading: every corner carries its face's normal, and the winding agrees with it.
            EXPECT_NEAR(Vector3::Dot(m.normal, faceNormal), 1.0f, 1e-3f);
            EXPECT_GE(m.uv.x, -1e-6f);
            EXPECT_LE(m.uv.x, 1 + 1e-6f);
            EXPECT_GE(m.uv.y, -1e-6f);
            EXPECT_LE(m.uv.y, 1 + 1e-6f);
            lo = {std::min(lo.x, m.position.x), std::min(lo.y, m.position.y), std::min(lo.z, m.position.z)};
            hi = {std::max(hi.x, m.position.x), std::max(hi.y, m.position.y), std::max(hi.z, m.position.z)};
        }
        // Divergence theorem: positive only when the faces point outwards.
        volume += Vector3::Dot(a, Vector3::Cross(b, d)) / 6.0;
    }
    EXPECT_NEAR(hi.x, c.halfExtent.x, 1e-3f);
    EXPECT_NEAR(hi.y, c.halfExtent.y, 1e-3f);
    EXPECT_NEAR(hi.z, c.halfExtent.z, 2e-2f);  // an even ring count may miss z's extreme by a facet
    EXPECT_NEAR(lo.x, -c.halfExtent.x, 2e-2f);
    EXPECT_NEAR(lo.y, -c.halfExtent.y, 1e-3f);
    EXPECT_NEAR(lo.z, -c.halfExtent.z, 2e-2f);
    if (c.closed) {
        // Low-poly facets cut inside the curved solid, so up to 15% may be missing. The upper
        // margin only absorbs rounding, as the cube should reach its full 1.0. Inward winding
        // makes the sum negative and fails here.
        EXPECT_GT(volume, 0.85 * c.volume);
        EXPECT_LE(volume, c.volume * 1.0001);
    }
}

TEST_P(ClosedPrimitiveMeshTest, EveryEdgeIsSharedByTwoFacesRunningOppositeWays) {
    const ShapeCase& c = GetParam();
    std::vector<MeshVertex> v;
    PrimitiveMesh::Build(c.shape, v);
    // Every directed edge must be matched by the same edge run the other way, exactly once.
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (std::size_t i = 0; i < v.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            // The modulo closes the triangle: corners run 0 to 1, 1 to 2, then 2 back to 0.
            auto from = Key(v[i + static_cast<std::size_t>(k)].position), to = Key(v[i + static_cast<std::size_t>((k + 1) % 3)].position);
            ++edges[{from, to}];
        }
    // A hole leaves an edge with no reverse, a doubled face gives a count of 2, and a flipped face
    // repeats its neighbours' directions instead of opposing them.
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1);
        auto back = edges.find({edge.second, edge.first});
        EXPECT_TRUE(back != edges.end() && back->second == 1);
    }
}

// GoogleTest needs these suffixes to be unique and made of letters, digits or underscores, so
// shape names must keep to that.
std::string CaseName(const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(PrimitiveShapeName(info.param.shape)); }

std::vector<ShapeCase> ClosedShapes() {
    std::vector<ShapeCase> closed;
    for (const ShapeCase& c : kShapes)
        if (c.closed) closed.push_back(c);
    return closed;
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest, ::testing::ValuesIn(kShapes), CaseName);
INSTANTIATE_TEST_SUITE_P(Shapes, ClosedPrimitiveMeshTest, ::testing::ValuesIn(ClosedShapes()), CaseName);

TEST(PrimitiveShapeTest, NamesRoundTripAndUnknownNamesAreRefused) {
    for (int i = 0; i < PrimitiveShapeCount; ++i) {
        // The cast relies on the enumerators running from 0 to PrimitiveShapeCount - 1 without
        // gaps.
        auto shape = static_cast<PrimitiveShape>(i);
        EXPECT_EQ(PrimitiveShapeFromName(PrimitiveShapeName(shape)), shape);
    }
    EXPECT_FALSE(PrimitiveShapeFromName("cube"));  // names are case-sensitive, as authored
    EXPECT_FALSE(PrimitiveShapeFromName(""));
    EXPECT_TRUE(PrimitiveShapeName(static_cast<PrimitiveShape>(99)).empty());
}

TEST(MeshRendererTest, MeshPlacementFollowsTheObjectThenTheRendererOffset) {
    Scene scene;
    GameObject* storey = scene.CreateGameObject("Storey");
    storey->transform().SetLocalScale({-1, 1, 1});  // a mirrored storey
    storey->transform().SetLocalPosition({0, 3, 0});
    GameObject* box = scene.CreateGameObject("Box", &storey->transform());
    box->transform().SetLocalPosition({2, 0, 0});
    auto* m = box->AddComponent<MeshRenderer>();
    m->offset = {0, 0.5f, 0};
    m->scale = {2, 1, 1};
    // The corner is scaled to (1, 0.5, 0.5), then offset to (1, 1, 0.5). The box moves it to (3,
    // 1, 0.5), and the storey mirrors x and lifts y by 3, giving (-3, 4, 0.5).
    Affine a = m->MeshToWorld();
    Vector3 corner = a.MultiplyPoint({0.5f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(corner.x, -3.0f);  // (2 + 0.5 * 2) mirrored
    EXPECT_FLOAT_EQ(corner.y, 4.0f);   // 3 + 0.5 + 0.5
    EXPECT_FLOAT_EQ(corner.z, 0.5f);
}

} // namespace
