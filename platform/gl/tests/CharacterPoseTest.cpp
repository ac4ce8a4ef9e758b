#include <gtest/gtest.h>

#include <cmath>

#include "platform/gl/CharacterPose.h"

using platform::CharacterMotion;
using platform::CharacterPose;
using platform::FigureState;
using platform::PartGroup;

namespace {

constexpr float kSpeed = 3.0f;

CharacterMotion Moving(FigureState state, float time, engine::Vector3 velocity) {
    CharacterMotion m;
    m.state = state;
    m.stateTime = time;
    m.stateLength = state == FigureState::Jump ? 0.4f : 0.45f;
    m.velocity = velocity;
    m.hasBody = true;
    return m;
}

// The player's animator stays in "Jump" once it has landed (nothing plays "Run" again until the
// next climb), so the body's motion tells the air from the ground.
TEST(CharacterPoseTest, AJumpThatHasComeDownRunsOn) {
    const CharacterMotion rising = Moving(FigureState::Jump, 0.2f, {kSpeed, 5, 0});
    const CharacterMotion falling = Moving(FigureState::Jump, 0.6f, {kSpeed, -6, 0});
    const CharacterMotion landed = Moving(FigureState::Jump, 1.3f, {kSpeed, 0, 0});
    EXPECT_TRUE(platform::IsAirborne(rising));
    EXPECT_TRUE(platform::IsAirborne(falling));
    EXPECT_FALSE(platform::IsAirborne(landed));
    // The tap itself, before a physics step has moved the body.
    EXPECT_TRUE(platform::IsAirborne(Moving(FigureState::Jump, 0.0f, {kSpeed, 0, 0})));

    const CharacterPose up = platform::PoseCharacter(rising), down = platform::PoseCharacter(falling);
    EXPECT_LT(up.armLeft, -130) << "arms thrown up on the way up";
    EXPECT_GT(up.squash, 1.05f) << "stretched while rising";
    EXPECT_GT(down.armSpread, up.armSpread) << "arms out to the sides coming down";

    // On the ground again the legs go on striding, as in "Run".
    float widest = 0;
    for (int i = 0; i < 12; ++i) {
        const CharacterPose p = platform::PoseCharacter(Moving(FigureState::Jump, 1.3f + 0.04f * static_cast<float>(i), {kSpeed, 0, 0}));
        widest = std::max(widest, std::fabs(p.legLeft - p.legRight));
    }
    EXPECT_GT(widest, 60);
}

// The landing is read off the jump's own clock (a level jump is 8/10.5 s in the air), never
// remembered from an earlier frame: a single picture shows it as a window does.
TEST(CharacterPoseTest, TakeOffCrouchesAndALandingSquashes) {
    EXPECT_LT(platform::PoseCharacter(Moving(FigureState::Jump, 0.02f, {kSpeed, 12, 0})).squash, 0.8f);
    const CharacterMotion justDown = Moving(FigureState::Jump, 0.78f, {kSpeed, 0, 0});
    const CharacterMotion later = Moving(FigureState::Jump, 1.5f, {kSpeed, 0, 0});
    EXPECT_NEAR(platform::SinceLanding(justDown), 0.78f - 8 / 10.5f, 1e-4f);
    EXPECT_LT(platform::PoseCharacter(justDown).squash, platform::PoseCharacter(later).squash - 0.15f);
    // Still in the air, or down early onto something higher: no squash to show.
    EXPECT_LT(platform::SinceLanding(Moving(FigureState::Jump, 0.78f, {kSpeed, -4, 0})), 0);
    EXPECT_LT(platform::SinceLanding(Moving(FigureState::Jump, 0.5f, {kSpeed, 0, 0})), 0);
    EXPECT_LT(platform::SinceLanding(Moving(FigureState::Run, 1.0f, {kSpeed, 0, 0})), 0);
}

TEST(CharacterPoseTest, PartsAreToldApartByNameAndPlace) {
    struct Case {
        const char* name;
        engine::Vector3 at;
        PartGroup group;
        int side;
    };
    const Case cases[] = {
        {"LegLeft", {-0.1f, 0.1f, 0}, PartGroup::Leg, -1},
        {"ArmRight", {0.27f, 0.43f, 0}, PartGroup::Arm, 1},
        {"HandLeft", {-0.3f, 0.3f, 0.02f}, PartGroup::Arm, -1},
        {"Sword", {0.34f, 0.42f, 0.08f}, PartGroup::Arm, 1},      // held in the right hand
        {"Shield", {-0.33f, 0.4f, 0.05f}, PartGroup::Arm, -1},    // on the left arm
        {"HatTipLeft", {-0.33f, 1.09f, 0.02f}, PartGroup::Head, -1},  // wide, but on the head
        {"ShoulderLeft", {-0.25f, 0.6f, 0}, PartGroup::Body, -1},  // below the neck
        {"Body", {0, 0.43f, 0}, PartGroup::Body, 0},
        {"Head", {0, 0.86f, 0}, PartGroup::Head, 0},
    };
    for (const Case& c : cases) {
        const platform::PartRole role = platform::ClassifyPart(c.name, c.at);
        EXPECT_EQ(role.group, c.group) << c.name;
        EXPECT_EQ(role.side, c.side) << c.name;
    }
}

TEST(CharacterPoseTest, DoorsSwingOpenAndShutWithTheirState) {
    EXPECT_NEAR(platform::DoorSwing(FigureState::DoorOpen, 1.0f), platform::DoorOpenAngle, 1e-3f);
    EXPECT_NEAR(platform::DoorSwing(FigureState::DoorClosed, 0.0f), platform::DoorOpenAngle, 1e-3f) << "shutting starts from open";
    EXPECT_LT(platform::DoorSwing(FigureState::DoorClosed, 0.25f), platform::DoorOpenAngle / 2) << "slammed, faster at the end";
    EXPECT_NEAR(platform::DoorSwing(FigureState::DoorClosed, 1.0f), 0, 0.1f);
    EXPECT_NEAR(platform::DoorSwing(FigureState::DoorOpen, 0.0f), 0, 1e-3f) << "opening starts from shut";
}

TEST(CharacterPoseTest, AKnockedOutFigureEndsOnItsBackOnTheFloor) {
    const CharacterPose lying = platform::PoseKnockedOut(2.0f);
    EXPECT_NEAR(lying.lean, -92, 0.5f);
    EXPECT_NEAR(lying.bob, 0, 0.01f);
    EXPECT_GT(platform::PoseKnockedOut(0.2f).bob, 0.3f) << "thrown up first";
    // Its head is then behind its feet, at about the height of its back.
    const engine::Affine head = platform::PoseMatrix(lying, {PartGroup::Head, 0});
    const engine::Vector3 crown = head.MultiplyPoint({0, 0.86f, 0});
    EXPECT_LT(crown.z, -0.6f);
    EXPECT_NEAR(crown.y, lying.lift, 0.1f);
}

} // namespace
