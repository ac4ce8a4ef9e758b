/*
 * Drives the base character, its animation handler and its ground probe through a small scene and
 * checks the resulting state. The walker tests build one object by hand, set its switches, then
 * let Frames run physics steps, which is where velocity and gravity value are worked out from
 * speed, mod, facing and ground. The probe tests run no frames: they place colliders and call
 * CheckGround directly, so a moved or destroyed object has to count at once. Both fixtures create
 * their objects in the scene of their common base.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/character/Character.h"
#include "game/character/CharacterAnimationHandler.h"
#include "game/character/CharacterHashRegistor.h"
#include "game/character/GroundHandler.h"
#include "game/core/links/VisualLink.h"
#include "tests/game/CharacterTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCharacter;
using engine::Vector3;

namespace {

// A character whose ground is whatever the test says, with its movement switches within reach.
class Walker final : public Character {
public:
    // Read on each ground check, so a test can take the floor away between two frames without
    // moving a collider.
    bool ground = true;
    bool CheckGround() override { return ground; }
    void SetCanMove(bool can) { isCanMove = can; }
    void SetMod(float mod) { speedMod = mod; }
};

class CharacterMovementTest : public chartest::GameFixture {
protected:
    // The default yaw of -90 faces -x, so a forward run shows up as negative x velocity. The body,
    // the model and its link are in place before the Walker is added, so it can find them whenever
    // it looks. The body and model pointers follow the latest call only.
    Walker* MakeWalker(float speed, float yaw = -90.0f) {
        speedRecord.SetCharacterSpeed(speed);
        engine::GameObject* go = scene->CreateGameObject("Walker");
        go->transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        body = go->AddComponent<engine::Rigidbody>();
        model = scene->CreateGameObject("Model", &go->transform());
        model->AddComponent<Links::VisualLink>();
        Walker* w = go->AddComponent<Walker>();
        // The walker is given an address, which is why the record is a fixture member and not a
        // local of this function. A second call overwrites the speed in that same record.
        w->SetSettingData(&speedRecord);
        return w;
    }
    static float Yaw(const engine::Transform& t) { return t.eulerAngles().y; }

    Data::CharacterSettingData speedRecord;
    engine::Rigidbody* body = nullptr;
    engine::GameObject* model = nullptr;
};

TEST_F(CharacterMovementTest, RunsAlongItsFacingAtSpeedPlusModAndNeverRisesOrFallsOnGround) {
    Walker* w = MakeWalker(3.0f);
    w->SetCanMove(true);
    w->SetMod(0.5f);
    Frames(10);
    // Speed 3.0 plus mod 0.5 gives 3.5 along -x. The x and z checks allow rounding from turning
    // the forward vector by the yaw, while y involves no rotation and must be exactly zero.
    EXPECT_NEAR(body->velocity.x, -3.5f, 1e-5f);
    EXPECT_EQ(body->velocity.y, 0.0f);
    EXPECT_NEAR(body->velocity.z, 0.0f, 1e-5f);
    EXPECT_EQ(w->GravityValue(), 0.0f);
    EXPECT_TRUE(w->IsGrounded());
    EXPECT_NEAR(body->position().x, -3.5f * 10 * Step, 1e-4f);
    EXPECT_EQ(body->position().y, 0.0f);
}

TEST_F(CharacterMovementTest, FallsWithItsOwnGravityScaledBySpeedAndNeverFasterThanTen) {
    // At 0.02 s a step, speed 1 gains 0.21 a step and reaches the limit of 10 on step 48. Speed 10
    // gains 2.1 and reaches it on step 5. Eighty steps therefore cover the slowest case with room
    // to spare.
    for (float speed : {1.0f, 3.5f, 10.0f}) {
        SCOPED_TRACE(speed);
        Walker* w = MakeWalker(speed);
        w->ground = false;
        w->SetCanMove(true);
        float expected = 0.0f;
        for (int step = 0; step < 80; ++step) {
            Frames(1);
            // Repeats the sum in float and clamps after each addition. The comparisons below are
            // exact, so the order of the multiplications matters: regrouping them could change the
            // last bit.
            expected = std::max(expected + speed * -10.5f * engine::Time::fixedDeltaTime, -10.0f);
            ASSERT_EQ(w->GravityValue(), expected) << "step " << step;
            ASSERT_EQ(body->velocity.y, expected);
        }
        EXPECT_EQ(w->GravityValue(), -10.0f);
        EXPECT_FALSE(w->IsGrounded());
        // Destroy takes effect at the end of the frame, so one more frame runs before the next
        // speed gets its own walker.
        scene->Destroy(&w->gameObject());
        Frames(1);
    }
}

// The mod is added along the facing, so reversing both keeps its world direction. With speed 3, a
// mod of 0.8 gives 3.8 towards -x before the turn and 3 - 0.8 = 2.2 towards +x after it.
TEST_F(CharacterMovementTest, TurningMirrorsTheYawDropsAnyTiltAndNegatesTheMod) {
    Walker* w = MakeWalker(3.0f);
    w->transform().SetRotation(engine::Quaternion::Euler(10, 270, 5));
    w->SetMod(0.8f);
    w->ChangeDirection();
    // Yaw 270 becomes 90, and the 10 and 5 degrees of tilt are gone rather than mirrored.
    EXPECT_EQ(w->transform().eulerAngles(), Vector3(0, 90, 0));
    EXPECT_EQ(w->SpeedMod(), -0.8f);
    w->ChangeDirection();
    EXPECT_EQ(w->transform().eulerAngles(), Vector3(0, 270, 0));
    EXPECT_EQ(w->SpeedMod(), 0.8f);

    w->SetMod(0.0f);
    w->ChangeDirection();
    // Negating zero may give -0.0f, which compares equal to 0.0f, so a plain sign change is enough
    // here.
    EXPECT_EQ(w->SpeedMod(), 0.0f);
    // The turn is a facing only: the body keeps its place and the model its own yaw.
    EXPECT_EQ(model->transform().localEulerAngles(), Vector3(0, 0, 0));
}

TEST_F(CharacterMovementTest, WhileItMayNotMoveThePhysicsStepLeavesItsVelocityAlone) {
    Walker* w = MakeWalker(3.0f);
    w->ground = false;
    // With no ground below, a movement step would pull y down and replace x with the run speed.
    // Neither 1 nor 2 could survive it.
    body->velocity = {1.0f, 2.0f, 0.0f};
    Frames(5);
    EXPECT_EQ(body->velocity, Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(w->GravityValue(), 0.0f);
    EXPECT_FALSE(w->IsGrounded()) << "no ground check runs while it may not move";
}

TEST_F(CharacterMovementTest, VisualRotationTurnsOnlyTheModelAndStopZeroesTheBody) {
    Walker* w = MakeWalker(3.0f, 90.0f);
    w->VisualRotation(180.0f);
    EXPECT_EQ(model->transform().localEulerAngles(), Vector3(0, 180, 0));
    EXPECT_EQ(Yaw(w->transform()), 90.0f);
    // Both velocities start non-zero so that clearing only one of them would show. No frame runs
    // before the check, so the stop has to act at once.
    body->velocity = {3, 1, 0};
    body->angularVelocity = {0, 2, 0};
    w->StopMovement();
    EXPECT_EQ(body->velocity, Vector3::Zero());
    EXPECT_EQ(body->angularVelocity, Vector3::Zero());
}

TEST_F(CharacterMovementTest, AnnouncesItselfToTheRegistryBeforeItsFirstFrame) {
    // Built before the first frame because that is when the record is posted. Find succeeding
    // later shows that the registor took the character from the record.
    CharacterHashRegistor registor;
    Walker* w = MakeWalker(3.0f);
    EXPECT_TRUE(PostsOf("CharacterRegistorEventData").empty()) << "not at creation";
    Frames(1);
    auto records = PostsOf("CharacterRegistorEventData");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fields["hash"], w->gameObject().GetInstanceID());
    EXPECT_EQ(registor.Find(w->gameObject().GetInstanceID()), w);
    Frames(3);
    EXPECT_EQ(PostsOf("CharacterRegistorEventData").size(), 1u) << "once per life";
}

// The owner has no controller of its own, so the handler has to search its children when it is
// constructed.
TEST_F(CharacterMovementTest, TheAnimationHandlerDrivesTheFirstControllerBelowItsOwner) {
    engine::GameObject* owner = scene->CreateGameObject("Owner");
    engine::GameObject* child = scene->CreateGameObject("Model", &owner->transform());
    auto* animator = child->AddComponent<engine::Animator>();
    for (const char* state : {"Idle", "Run", "Jump"}) animator->AddState({state, 0.5f, true, {}});
    CharacterAnimationHandler handler(*owner);
    EXPECT_EQ(handler.Animator(), animator);
    handler.PlayCharacterAnimationByState("Run");
    EXPECT_TRUE(animator->IsInState("Run"));
    EXPECT_FALSE(animator->IsInTransition()) << "a switch, not a blend";

    auto* other = scene->CreateGameObject("Other")->AddComponent<engine::Animator>();
    other->AddState({"Jump", 0.5f, false, {}});
    handler.SetAnimator(other);
    handler.PlayCharacterAnimationByState("Jump");
    EXPECT_TRUE(other->IsInState("Jump"));
    // The replaced controller keeps its last state: after SetAnimator only the new one is driven.
    EXPECT_TRUE(animator->IsInState("Run"));

    // The controller goes with its model copy; the handler then has none to drive.
    scene->DestroyImmediate(&other->gameObject());
    handler.PlayCharacterAnimationByState("Idle");
    EXPECT_EQ(handler.Animator(), nullptr);
    // With no controller to find from the start, playing a state must do nothing, just as after
    // the controller's destruction.
    CharacterAnimationHandler bare(*scene->CreateGameObject("Bare"));
    bare.PlayCharacterAnimationByState("Run");
    EXPECT_EQ(bare.Animator(), nullptr);
}

// The ground probe over boxes placed in the test: a 0.5 x 1.2 x 0.5 box whose points are at its
// object's height, 0.15 above the box's bottom.
class GroundProbeTest : public chartest::GameFixture {
protected:
    engine::BoxCollider* MakeProbeBox(Vector3 at, float yaw) {
        engine::GameObject* go = scene->CreateGameObject("Probe");
        go->transform().SetPosition(at);
        go->transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        auto* box = go->AddComponent<engine::BoxCollider>();
        // The bottom lies at 0.45 - 1.2 / 2 = -0.15, so a box resting on a floor has its points
        // 0.15 above it, inside the 0.2 that counts as ground.
        box->center = {0, 0.45f, 0};
        box->size = {0.5f, 1.2f, 0.5f};
        return box;
    }
    engine::BoxCollider* MakeBlock(Vector3 centre, Vector3 size, bool trigger = false) {
        auto* box = scene->CreateGameObject("Block")->AddComponent<engine::BoxCollider>();
        box->transform().SetPosition(centre);
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }
    // A floor whose top face is at y = top.
    engine::BoxCollider* MakeFloor(float top, float x = 0.0f, float width = 9.0f) {
        // The slab is 0.3 thick, so its centre goes half of that below the requested top.
        return MakeBlock({x, top - 0.15f, 0}, {width, 0.3f, 3.0f});
    }
};

TEST_F(GroundProbeTest, FourPointsRunFromTheFrontFaceToTheRearFaceAtTheObjectsHeight) {
    engine::BoxCollider* box = MakeProbeBox({1, 2, 0}, -90.0f);
    GroundHandler probe(*box);
    ASSERT_NE(probe.PivotPoint(), nullptr);
    EXPECT_EQ(probe.PivotPoint()->gameObject().name(), "Pivot");
    EXPECT_EQ(probe.PivotPoint()->parent(), &box->transform());
    // The pivot sits half the depth of 0.5 forward on local z, so it turns with the box and marks
    // the front face whatever the yaw.
    EXPECT_EQ(probe.PivotPoint()->localPosition(), Vector3(0, 0, 0.25f)) << "the box's centre offset is left out";
    // Facing -x: front at x = 0.75, rear at 1.25, a sixth of a unit apart.
    const float expectedX[] = {0.75f, 0.75f + 1.0f / 6.0f, 0.75f + 2.0f / 6.0f, 1.25f};
    for (int i = 0; i < GroundHandler::RayCount; ++i) {
        Vector3 o = probe.RayOrigin(i);
        EXPECT_NEAR(o.x, expectedX[i], 1e-5f) << i;
        EXPECT_NEAR(o.y, 2.0f, 1e-6f) << i;
        EXPECT_NEAR(o.z, 0.0f, 1e-6f) << i;
    }
}

TEST_F(GroundProbeTest, GroundCountsUpToExactlyPointTwoBelowAndNotAfterARayLengthOfPointThree) {
    struct Case {
        float height;  // of the probe points above the floor's top face
        bool ground;
    };
    // Both edges are included: points level with the top face count, and so does 0.2 exactly,
    // while 0.2001 does not.
    for (Case c : {Case{0.0f, true}, Case{0.15f, true}, Case{0.2f, true}, Case{0.2001f, false}, Case{0.25f, false},
                   Case{0.3f, false}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.height);
        engine::BoxCollider* floor = MakeFloor(0.0f);
        engine::BoxCollider* box = MakeProbeBox({0, c.height, 0}, 90.0f);
        GroundHandler probe(*box);
        EXPECT_EQ(probe.CheckGround(), c.ground);
        // No frame runs between cases, so a deferred destroy would leave this box and floor in the
        // way of the next case's rays.
        scene->DestroyImmediate(&box->gameObject());
        scene->DestroyImmediate(&floor->gameObject());
    }
}

TEST_F(GroundProbeTest, ATriggerVolumeNearerThanTheGroundHidesIt) {
    MakeFloor(0.0f);
    engine::BoxCollider* box = MakeProbeBox({0, 0.15f, 0}, 90.0f);
    GroundHandler probe(*box);
    ASSERT_TRUE(probe.CheckGround());
    // A coin-like volume lying under all four points, between them and the floor.
    engine::BoxCollider* coin = MakeBlock({0, 0.05f, 0}, {2, 0.1f, 2}, true);
    // The nearest hit decides. The coin's top is 0.05 below the points and the floor 0.15, so the
    // floor is in reach, yet the trigger is what the ray meets first, and it is no ground.
    EXPECT_FALSE(probe.CheckGround());
    coin->SetEnabled(false);
    EXPECT_TRUE(probe.CheckGround()) << "a switched-off collider is not in the way";
    coin->SetEnabled(true);
    // Under the floor it is out of the rays' way.
    coin->transform().SetPosition({0, -0.5f, 0});
    EXPECT_TRUE(probe.CheckGround());
}

TEST_F(GroundProbeTest, AnyOfTheFourPointsOverGroundIsEnoughAndNoneIsNoGround) {
    // Facing +x: the front point at x = 0.25, the rear one at -0.25.
    engine::BoxCollider* box = MakeProbeBox({0, 0.1f, 0}, 90.0f);
    GroundHandler probe(*box);
    EXPECT_FALSE(probe.CheckGround()) << "nothing below";
    engine::BoxCollider* rearOnly = MakeFloor(0.0f, -0.75f, 1.1f);  // spans x -1.3 .. -0.2
    // Only the rear point at -0.25 is over this floor. The next one, at about -0.083, is already
    // past its edge at -0.2.
    EXPECT_TRUE(probe.CheckGround());
    scene->DestroyImmediate(&rearOnly->gameObject());
    engine::BoxCollider* frontOnly = MakeFloor(0.0f, 0.75f, 1.0f);  // spans x 0.25 .. 1.25
    // The floor begins exactly at the front point, and a ray down its edge still counts.
    EXPECT_TRUE(probe.CheckGround());
    frontOnly->transform().SetPosition({0.8f, -0.15f, 0});  // just beyond the front point
    EXPECT_FALSE(probe.CheckGround());
}

TEST_F(GroundProbeTest, TheRaysPassThroughWhatTheirPointsLieInside) {
    // The probe's own box holds its points, and is never its own ground.
    engine::BoxCollider* box = MakeProbeBox({0, 3, 0}, 90.0f);
    GroundHandler probe(*box);
    EXPECT_FALSE(probe.CheckGround());
    // Nor is a floor the points have sunk into; what lies below it still counts.
    engine::BoxCollider* thick = MakeBlock({0, 3, 0}, {9, 1, 3});
    EXPECT_FALSE(probe.CheckGround());
    MakeFloor(2.4f);
    EXPECT_FALSE(probe.CheckGround()) << "0.6 below: too far";
    // The block now spans 2.4 to 3.4, so it still holds the points at height 3.
    thick->transform().SetPosition({0, 2.9f, 0});
    MakeFloor(2.85f);
    EXPECT_TRUE(probe.CheckGround()) << "0.15 below, under the sunk-in block";
}

// The points are spread along x, so the middle two decide. At 0.083 off centre the ball's surface
// is about 0.157 below them, in reach, while under the outer two it is about 0.217 below, out of
// reach.
TEST_F(GroundProbeTest, ABallUnderThePointsIsMeasuredToItsTop) {
    engine::BoxCollider* box = MakeProbeBox({0, 1.0f, 0}, 90.0f);
    GroundHandler probe(*box);
    auto* ball = scene->CreateGameObject("Ball")->AddComponent<engine::SphereCollider>();
    ball->radius = 0.5f;
    ball->transform().SetPosition({0, 0.35f, 0});  // its top 0.15 below the points
    EXPECT_TRUE(probe.CheckGround());
    ball->transform().SetPosition({0, 0.25f, 0});  // 0.25 below
    EXPECT_FALSE(probe.CheckGround());
    // Back at the height that counted before, so the trigger flag alone makes the difference.
    ball->isTrigger = true;
    ball->transform().SetPosition({0, 0.35f, 0});
    EXPECT_FALSE(probe.CheckGround()) << "a cannon ball is no ground";
}

} // namespace
