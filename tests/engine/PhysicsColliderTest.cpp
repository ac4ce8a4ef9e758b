/*
 * Checks where box and sphere colliders end up in the world, which rigidbody they belong to, and
 * when they enter and leave the physics world. Objects are built in a fresh scene under moved,
 * scaled, mirrored or turned parents, and the collider's bounds are compared with corners computed
 * here or with values worked out by hand. The last test follows the world's counts through
 * activation, destruction and ticks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestServices.h"

using namespace engine;

namespace engine {
// Lives in the namespace of Vector3 because GoogleTest finds it by argument-dependent lookup.
// Without it, a failed comparison would print raw bytes instead of coordinates.
static void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
} // namespace engine

namespace {

class PhysicsColliderTest : public ::testing::Test {
protected:
    // The scene is created in the constructor body and not in an initializer, so the services,
    // declared after it, already exist by then.
    PhysicsColliderTest() { scene = std::make_unique<Scene>(); }
    std::unique_ptr<Scene> scene;
    testsupport::TestServices services;
};

// The bounding box of the eight corners, each carried through the transform as the engine would carry
// any point: the definition the collider's world box must match bit for bit.
Bounds CornerBounds(const BoxCollider& box) {
    Vector3 lo = box.center - box.size * 0.5f, hi = box.center + box.size * 0.5f;
    // Starts inside out, with the minimum far above and the maximum far below any coordinate used
    // here, so the first corner replaces both.
    Bounds b{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the number picks the high or low side on one axis. Corner 5 is binary 101
        // and takes hi.x, lo.y and hi.z.
        Vector3 local{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        Vector3 w = box.transform().TransformPoint(local);
        // Both ends are updated for every corner, since a mirror or a turn can make the local low
        // corner the high one in the world.
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
    }
    return b;
}

// Placement of a parent, of a child under it, and of a box in the child's own space. The yaws are
// degrees about the y axis.
struct PlacementCase {
    const char* name;
    Vector3 parentPosition, parentScale;
    float parentYaw;
    Vector3 localPosition, localScale;
    float localYaw;
    Vector3 center, size;
};

// Joins the scene fixture with the parameter, so each placement runs in a scene of its own.
class BoxPlacement : public PhysicsColliderTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(BoxPlacement, WorldBoxIsTheBoundOfTheTransformedCorners) {
    const PlacementCase& c = GetParam();
    GameObject* parent = scene->CreateGameObject("Storey");
    parent->transform().SetLocalPosition(c.parentPosition);
    parent->transform().SetLocalScale(c.parentScale);
    parent->transform().SetLocalEulerAngles({0, c.parentYaw, 0});
    // Passing the parent's transform makes the positions, scales and angles set below relative to
    // that parent.
    GameObject* go = scene->CreateGameObject("Module", &parent->transform());
    go->transform().SetLocalPosition(c.localPosition);
    go->transform().SetLocalScale(c.localScale);
    go->transform().SetLocalEulerAngles({0, c.localYaw, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->center = c.center;
    box->size = c.size;

    // Computed from the same transform the collider uses, so a difference points to the way
    // bounds() combines the corners and not to the placement.
    Bounds expected = CornerBounds(*box);
    Bounds actual = box->bounds();
    EXPECT_EQ(actual.min, expected.min);
    EXPECT_EQ(actual.max, expected.max);
}

// Covers mirroring, quarter and half turns, uneven scale and angles off the axes, alone and
// combined. The names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Placements, BoxPlacement,
    ::testing::Values(
        PlacementCase{"Plain", {}, {1, 1, 1}, 0, {1.5f, 0.25f, -2}, {1, 1, 1}, 0, {0.1f, 0.2f, 0.3f}, {1, 0.1f, 3}},
        PlacementCase{"MirroredStorey", {0, 2, 0}, {-1, 1, 1}, 0, {3, 0, 0}, {1, 1, 1}, 0, {0.5f, 0.5f, 0}, {1, 1, 2}},
        PlacementCase{"QuarterTurn", {}, {1, 1, 1}, 90, {0.7f, 0, 0}, {1, 1, 1}, 0, {0, 0, 1}, {1, 2, 4}},
        PlacementCase{"MirroredAndTurned", {0, 4, 0}, {-1, 1, 1}, 0, {2, 0.15f, 0}, {1, 1, 1}, -90, {0, 0.5f, 0.25f},
                      {0.5f, 1, 0.5f}},
        PlacementCase{"HalfTurnScaled", {1, 0, 1}, {2, 1, 0.5f}, 180, {0.3f, 0, 0}, {1, 3, 1}, 0, {0.2f, 0, 0},
                      {1, 1, 1}},
        PlacementCase{"OddAngle", {}, {1, 1, 1}, 37, {}, {1, 1, 1}, 12, {0.5f, 0, 0}, {2, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsColliderTest, MirroredStoreyFlipsTheBoxAcrossTheVerticalPlane) {
    GameObject* storey = scene->CreateGameObject("Storey");
    storey->transform().SetLocalPosition({0, 2, 0});
    storey->transform().SetLocalScale({-1, 1, 1});
    GameObject* wall = scene->CreateGameObject("Wall", &storey->transform());
    wall->transform().SetLocalPosition({3, 0, 0});
    auto* box = wall->AddComponent<BoxCollider>();
    box->center = {0.5f, 0.5f, 0};
    box->size = {1, 1, 2};

    Bounds b = box->bounds();
    // On x the box spans 0 to 1, moves by 3 to 3 to 4, and the parent's scale of -1 turns that
    // into -4 to -3. The ends trade places, so the minimum comes from the local high side. On y, 0
    // to 1 is raised by 2.
    EXPECT_EQ(b.min, Vector3(-4, 2, -1));
    EXPECT_EQ(b.max, Vector3(-3, 3, 1));
}

TEST_F(PhysicsColliderTest, QuarterTurnSwapsTheHorizontalAxesExactly) {
    GameObject* go = scene->CreateGameObject("Turned");
    go->transform().SetLocalEulerAngles({0, 90, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->center = {0, 0, 1};
    box->size = {1, 2, 4};

    // A quarter turn about y carries local z onto world x and local x onto world −z.
    Bounds b = box->bounds();
    // Local z runs from 1 - 2 = -1 to 1 + 2 = 3 and becomes world x. Local x runs from -0.5 to 0.5
    // and becomes world z, while y keeps its -1 to 1.
    EXPECT_EQ(b.min, Vector3(-1, -1, -0.5f));
    EXPECT_EQ(b.max, Vector3(3, 1, 0.5f));
}

TEST_F(PhysicsColliderTest, SphereRadiusFollowsTheLargestAbsoluteScale) {
    GameObject* parent = scene->CreateGameObject("Parent");
    parent->transform().SetLocalScale({-1, 2, 1});
    GameObject* go = scene->CreateGameObject("Ball", &parent->transform());
    go->transform().SetLocalPosition({1, 0, 0});
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->radius = 0.5f;

    // The largest absolute scale is 2, on y, so 0.5 becomes 1. The negative x scale does not
    // shrink the radius, but it does carry the centre from 1 to -1, which gives -2 to 0 on x.
    EXPECT_FLOAT_EQ(sphere->worldRadius(), 1.0f);
    EXPECT_EQ(sphere->worldCenter(), Vector3(-1, 0, 0));
    EXPECT_EQ(sphere->bounds().min, Vector3(-2, -1, -1));
    EXPECT_EQ(sphere->bounds().max, Vector3(0, 1, 1));
}

TEST_F(PhysicsColliderTest, AttachedRigidbodyIsTheNearestOnTheObjectOrAbove) {
    GameObject* root = scene->CreateGameObject("Root");
    auto* rootBody = root->AddComponent<Rigidbody>();
    GameObject* child = scene->CreateGameObject("Child", &root->transform());
    auto* childCollider = child->AddComponent<BoxCollider>();
    auto* rootCollider = root->AddComponent<BoxCollider>();
    GameObject* inner = scene->CreateGameObject("Inner", &child->transform());
    auto* innerBody = inner->AddComponent<Rigidbody>();
    auto* innerCollider = inner->AddComponent<SphereCollider>();
    auto* loose = scene->CreateGameObject("Loose")->AddComponent<BoxCollider>();

    EXPECT_EQ(rootCollider->attachedRigidbody(), rootBody);
    // The child has no body of its own, so the search goes up to the root. The inner object stops
    // at its own body, although the root has one too.
    EXPECT_EQ(childCollider->attachedRigidbody(), rootBody);
    EXPECT_EQ(innerCollider->attachedRigidbody(), innerBody);
    EXPECT_EQ(loose->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsColliderTest, CollidersAndBodiesJoinWhenCreatedAndLeaveWhenDestroyed) {
    PhysicsWorld& world = scene->physics();
    GameObject* a = scene->CreateGameObject("A");
    a->AddComponent<BoxCollider>();
    a->AddComponent<Rigidbody>();
    GameObject* dormant = scene->CreateGameObject("Dormant");
    // Switched off before the collider is added, so the collider does not wake and the count below
    // stays at one.
    dormant->SetActive(false);
    dormant->AddComponent<SphereCollider>();
    EXPECT_EQ(world.ColliderCount(), 1);
    EXPECT_EQ(world.BodyCount(), 1);

    // Created on an inactive object, a collider wakes, and joins, when the object is first activated.
    dormant->SetActive(true);
    EXPECT_EQ(world.ColliderCount(), 2);

    scene->Destroy(a);
    // The counts are read after a tick, so the test asks for the removal by the end of that tick
    // and not within Destroy itself.
    scene->Tick(0.02f);
    EXPECT_EQ(world.ColliderCount(), 1);
    EXPECT_EQ(world.BodyCount(), 0);

    // Destroys the component alone and leaves its object in the scene; the collider must still
    // leave the world.
    scene->Destroy(dormant->GetComponent<SphereCollider>());
    scene->Tick(0.02f);
    EXPECT_EQ(world.ColliderCount(), 0);
}

} // namespace
