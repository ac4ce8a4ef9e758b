/*
 * Casts rays and box queries into a small scene through the static Physics calls and checks the
 * collider, distance, point and normal they report. The fixture starts a fresh scene for each test
 * and places boxes in it, often a floor with its top at y = 0. Two tables of cases drive the
 * parameterised suites: ray lengths around the floor's top, and changes made to a collider after
 * the world has already answered a ray. Queries see the scene as it stands at the call, so a moved
 * or resized collider needs no tick first. Edges are closed: touching is a hit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestServices.h"

using namespace engine;

namespace engine {
// gtest looks for PrintTo in the namespace of the printed type, so this has to sit in engine;
// failed comparisons then show coordinates instead of raw bytes.
static void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
} // namespace engine

namespace {

class PhysicsRaycastTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so creating the scene in the body, not in the
    // initialiser list, means services already exists.
    PhysicsRaycastTest() { scene = std::make_unique<Scene>(); }
    // The position is local to the parent, if there is one, and marks the middle of the box:
    // height 1 at y = -0.5 spans -1 to 0.
    BoxCollider* Box(Vector3 position, Vector3 size, bool trigger = false, Transform* parent = nullptr) {
        GameObject* go = scene->CreateGameObject("Box", parent);
        go->transform().SetLocalPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }
    // A floor whose top face is at y = 0.
    BoxCollider* Floor() { return Box({0, -0.5f, 0}, {4, 1, 4}); }

    std::unique_ptr<Scene> scene;
    testsupport::TestServices services;
};

struct DownRayCase {
    const char* name;
    float originY;
    float maxDistance;
    bool hits;
    // Read only when hits is true; the misses carry a 0 that is not compared.
    float distance;
};

class DownRay : public PhysicsRaycastTest, public ::testing::WithParamInterface<DownRayCase> {};

TEST_P(DownRay, MeasuresTheDropToTheFloorTop) {
    const DownRayCase& c = GetParam();
    BoxCollider* floor = Floor();
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast({0.5f, c.originY, 0}, Vector3::Down(), hit, c.maxDistance), c.hits);
    if (!c.hits) return;
    EXPECT_EQ(hit.collider, floor);
    // Compared without tolerance: with the top at y = 0, the drop from above is the origin's own
    // height.
    EXPECT_EQ(hit.distance, c.distance);
    // From inside the floor the distance is 0, so the point is the origin itself, at y = -0.25.
    EXPECT_EQ(hit.point, Vector3(0.5f, c.originY - c.distance, 0));
}

// The maximum length is inclusive: 0.3 reaches the face from 0.3, but not from the next float
// above it. Starting on the face, even with length 0, or inside the box is a hit at distance 0,
// and infinity means no limit.
INSTANTIATE_TEST_SUITE_P(
    Lengths, DownRay,
    ::testing::Values(DownRayCase{"WellWithin", 0.15f, 0.3f, true, 0.15f},
                      DownRayCase{"ExactlyAtMaxLength", 0.3f, 0.3f, true, 0.3f},
                      DownRayCase{"JustBeyondMaxLength", std::nextafter(0.3f, 1.0f), 0.3f, false, 0},
                      DownRayCase{"ShorterRayStopsShort", 0.25f, 0.2f, false, 0},
                      DownRayCase{"OriginOnTheTopFace", 0.0f, 0.3f, true, 0.0f},
                      DownRayCase{"OriginInsideTheFloor", -0.25f, 0.3f, true, 0.0f},
                      DownRayCase{"ZeroLengthFromTheFace", 0.0f, 0.0f, true, 0.0f},
                      DownRayCase{"Unlimited", 1000.0f, std::numeric_limits<float>::infinity(), true, 1000.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRaycastTest, NormalIsTheFaceEnteredOrTheReverseRayFromInside) {
    Floor();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::Down(), hit, 2));
    EXPECT_EQ(hit.normal, Vector3(0, 1, 0));
    // The floor covers x = -2 to 2, so the ray enters its left side after 3 units.
    ASSERT_TRUE(Physics::Raycast({-5, -0.5f, 0}, Vector3::Right(), hit, 10));
    EXPECT_EQ(hit.normal, Vector3(-1, 0, 0));
    EXPECT_EQ(hit.distance, 3.0f);
    // No face is entered from inside, so the normal is the ray's direction reversed.
    ASSERT_TRUE(Physics::Raycast({0, -0.5f, 0}, Vector3::Right(), hit, 10));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.normal, Vector3(-1, 0, 0));
}

TEST_F(PhysicsRaycastTest, TriggerInTheWayIsTheClosestHit) {
    BoxCollider* floor = Floor();
    BoxCollider* coin = Box({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, true);  // spans y 0.25 .. 0.75
    RaycastHit hit;
    // The coin's top at 0.75 comes before the floor: 1 - 0.75 = 0.25. Triggers are not filtered
    // out, so a caller looking for solid ground has to check isTrigger itself.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::Down(), hit, 2));
    EXPECT_EQ(hit.collider, coin);
    EXPECT_TRUE(hit.collider->isTrigger);
    EXPECT_EQ(hit.distance, 0.25f);

    // Beside the coin the floor is the closest again.
    ASSERT_TRUE(Physics::Raycast({1, 1, 0}, Vector3::Down(), hit, 2));
    EXPECT_EQ(hit.collider, floor);
    EXPECT_EQ(hit.distance, 1.0f);
}

TEST_F(PhysicsRaycastTest, SwitchedOffAndInactiveCollidersAreIgnored) {
    BoxCollider* floor = Floor();
    BoxCollider* off = Box({0, 0.5f, 0}, {1, 0.2f, 1});
    off->SetEnabled(false);
    GameObject* storey = scene->CreateGameObject("Storey");
    Box({0, 0.2f, 0}, {1, 0.2f, 1}, false, &storey->transform());
    storey->SetActive(false);

    // The tops of the two extra boxes, 0.6 and 0.3, lie above the floor, so either would be hit
    // first if it still counted. The second is out through its parent alone.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::Down(), hit, 2));
    EXPECT_EQ(hit.collider, floor);
}

TEST_F(PhysicsRaycastTest, SeesTransformsAsTheyStandNotAsTheLastStepLeftThem) {
    GameObject* storey = scene->CreateGameObject("Storey");
    Box({0, -0.5f, 0}, {4, 1, 4}, false, &storey->transform());
    scene->Tick(0.02f);
    // No tick follows this move. With the place known from the last step, the top would be at 0
    // and the answer 0.1 instead of 0.1 + 0.12 = 0.22.
    storey->transform().SetLocalPosition({0, -0.12f, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.1f, 0}, Vector3::Down(), hit, 0.3f));
    EXPECT_FLOAT_EQ(hit.distance, 0.22f);
}

// A storey, a module in it and a box on a child of the module; a second root to move things under.
struct Rig {
    GameObject* storey;
    GameObject* module;
    GameObject* holder;
    GameObject* other;
    BoxCollider* box;
};

struct ChangeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and reach the objects
    // through rig.
    void (*change)(Rig& rig);
};

class AfterAChange : public PhysicsRaycastTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(AfterAChange, RaySeesTheColliderWhereItNowIs) {
    Rig rig;
    rig.storey = scene->CreateGameObject("Storey");
    rig.module = scene->CreateGameObject("Module", &rig.storey->transform());
    rig.holder = scene->CreateGameObject("Holder", &rig.module->transform());
    rig.other = scene->CreateGameObject("Other");
    rig.other->transform().SetLocalPosition({0, 1.5f, 0});
    rig.box = rig.holder->AddComponent<BoxCollider>();
    // Longer in z than in y, so tipping it 90 degrees about x lifts the top from 0.5 to 1; a
    // cube's top would stay where it was.
    rig.box->size = {1, 1, 2};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::Down(), hit, 20));  // the world has seen it once
    ASSERT_EQ(hit.distance, 9.5f);
    scene->Tick(0.02f);

    GetParam().change(rig);
    // The expected distance comes from the collider's own bounds, so the cases need no numbers.
    // The ray has to agree without a tick after the change.
    Bounds now = rig.box->bounds();
    // If the top stayed at 0.5, outdated data would pass as well.
    ASSERT_NE(now.max.y, 0.5f) << "the case must move the top face";
    // Some cases also move the box sideways, to x = 2 for instance, so the ray is aimed at its new
    // centre.
    Vector3 above{now.center().x, 10, now.center().z};
    ASSERT_TRUE(Physics::Raycast(above, Vector3::Down(), hit, 20));
    EXPECT_EQ(hit.distance, 10 - now.max.y);
}

// With false, SetParent keeps the local pose: a holder at local 0 lands at the new parent's y =
// 1.5 and the box's top goes to 2. Keeping the world place would leave it at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Changes, AfterAChange,
    ::testing::Values(
        ChangeCase{"StoreyMoved", [](Rig& r) { r.storey->transform().SetLocalPosition({0, 1, 0}); }},
        ChangeCase{"ModuleMoved", [](Rig& r) { r.module->transform().Translate({0.25f, -0.5f, 0}); }},
        ChangeCase{"HolderPlacedInWorld", [](Rig& r) { r.holder->transform().SetPosition({2, 3, 0}); }},
        ChangeCase{"StoreyScaled", [](Rig& r) { r.storey->transform().SetLocalScale({-1, 2, 1}); }},
        ChangeCase{"StoreyPitched", [](Rig& r) { r.storey->transform().SetLocalEulerAngles({90, 0, 0}); }},
        ChangeCase{"HolderTurned", [](Rig& r) { r.holder->transform().SetRotation(Quaternion::Euler(90, 90, 0)); }},
        ChangeCase{"BoxResized", [](Rig& r) { r.box->size = {1, 3, 2}; }},
        ChangeCase{"BoxRecentred", [](Rig& r) { r.box->center = {0, 0.7f, 0}; }},
        ChangeCase{"HolderReparented", [](Rig& r) { r.holder->transform().SetParent(&r.other->transform(), false); }},
        ChangeCase{"ModuleReparented", [](Rig& r) { r.module->transform().SetParent(&r.other->transform(), false); }},
        ChangeCase{"OldParentMovedAfterLeaving",
                   [](Rig& r) {
                       r.holder->transform().SetParent(&r.other->transform(), false);
                       // The holder has already left the storey, so sinking it must not drag the
                       // box along; the top stays at 2.
                       r.storey->transform().SetLocalPosition({0, -4, 0});
                   }},
        ChangeCase{"SwitchedOffMovedAndOn",
                   [](Rig& r) {
                       r.storey->SetActive(false);
                       // Moved while inactive: the new top, 1.25, has to be known once the storey
                       // is active again.
                       r.storey->transform().SetLocalPosition({0, 0.75f, 0});
                       r.storey->SetActive(true);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsRaycastTest, RaySeesASphereGrow) {
    GameObject* ball = scene->CreateGameObject("Ball");
    auto* sphere = ball->AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit, 10));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    // Written straight to the field, with no call to announce it. The top rises from 0.5 to 1.5,
    // so the distance shrinks by 1.
    sphere->radius = 1.5f;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit, 10));
    EXPECT_FLOAT_EQ(hit.distance, 3.5f);
}

TEST_F(PhysicsRaycastTest, MirroredStoreyPlacesItsFloorOnTheOtherSide) {
    GameObject* storey = scene->CreateGameObject("Storey");
    storey->transform().SetLocalScale({-1, 1, 1});
    // Local x = 3 under a scale of -1 lands at -3 and covers -3.5 to -2.5. The negative scale
    // swaps the two faces, so the lower bound comes from what was the upper one.
    Box({3, -0.5f, 0}, {1, 1, 1}, false, &storey->transform());
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({-3, 0.2f, 0}, Vector3::Down(), hit, 0.3f));
    EXPECT_FALSE(Physics::Raycast({3, 0.2f, 0}, Vector3::Down(), hit, 0.3f));
    // The mirrored face at x = −2.5 is still part of the box: boundaries are closed.
    EXPECT_TRUE(Physics::Raycast({-2.5f, 0.2f, 0}, Vector3::Down(), hit, 0.3f));
    // The nearest float towards zero is already outside.
    EXPECT_FALSE(Physics::Raycast({std::nextafter(-2.5f, 0.0f), 0.2f, 0}, Vector3::Down(), hit, 0.3f));
}

TEST_F(PhysicsRaycastTest, HitsSpheresOnTheirSurface) {
    GameObject* ball = scene->CreateGameObject("Ball");
    ball->transform().SetLocalPosition({0, 2, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 0.5f;
    RaycastHit hit;
    // The top of the ball is at 2 + 0.5, hence 5 - 2.5 = 2.5.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down(), hit, 10));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-6f);
    EXPECT_FALSE(Physics::Raycast({0.6f, 5, 0}, Vector3::Down(), hit, 10));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Up(), hit, 10)) << "pointing away";
    ASSERT_TRUE(Physics::Raycast({0, 2.2f, 0}, Vector3::Up(), hit, 10));
    EXPECT_EQ(hit.distance, 0.0f) << "starting inside";
}

TEST_F(PhysicsRaycastTest, LongDirectionMeasuresInWorldUnits) {
    Floor();
    RaycastHit hit;
    // The direction's length of 7 changes neither the limit nor the result; measured in multiples
    // of the direction, the distance would be 0.2 / 7.
    ASSERT_TRUE(Physics::Raycast({0, 0.2f, 0}, {0, -7, 0}, hit, 0.2f));
    EXPECT_EQ(hit.distance, 0.2f);
}

TEST_F(PhysicsRaycastTest, DegenerateRaysFindNothing) {
    Floor();
    RaycastHit hit;
    // The same ray with ordinary values would meet the floor at distance 1, so each miss below is
    // due to its one bad value.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::Zero(), hit, 2));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::Down(), hit, -1));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::Down(), hit, std::nanf("")));
    EXPECT_FALSE(Physics::Raycast({std::nanf(""), 1, 0}, Vector3::Down(), hit, 2));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, -std::numeric_limits<float>::infinity(), 0}, hit, 2));
    EXPECT_EQ(hit.collider, nullptr) << "a miss leaves the hit alone";
}

// A plain TEST, because the fixture's constructor would start a scene.
TEST(PhysicsRaycastNoScene, FindsNothingWithoutARunningScene) {
    if (Scene::HasActive()) GTEST_SKIP() << "another suite left a scene running";
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::Down(), hit, 2));
    std::vector<Collider*> found;
    EXPECT_EQ(Physics::OverlapBox({}, {1, 1, 1}, found), 0);
}

TEST_F(PhysicsRaycastTest, OverlapBoxFindsTouchingColliders) {
    BoxCollider* floor = Floor();
    BoxCollider* coin = Box({0, 1, 0}, {0.5f, 0.5f, 0.5f}, true);
    Box({3, 1, 0}, {0.5f, 0.5f, 0.5f});
    std::vector<Collider*> found;
    // The second argument is half the size: this query covers y = 0 to 0.5, touching the floor's
    // top but staying below the coin, which begins at 0.75.
    EXPECT_EQ(Physics::OverlapBox({0, 0.25f, 0}, {0.25f, 0.25f, 0.25f}, found), 1);
    EXPECT_EQ(found, (std::vector<Collider*>{floor}));
    found.clear();
    // Now y = 0 to 1 is covered, which takes in the coin although it is a trigger; the box at x =
    // 3 stays outside.
    EXPECT_EQ(Physics::OverlapBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, found), 2);
    EXPECT_EQ(found, (std::vector<Collider*>{floor, coin}));
}

} // namespace
