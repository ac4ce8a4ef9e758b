#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bot/JumpPlanner.h"

using namespace Quorvane::App;

namespace {

// A right-facing storey as the shipped content builds it: walls with inner faces at ±3.9, the stair at
// x = 3.0, the floor top at 0; the runner 0.5 wide and 1.2 tall, running at 3.5 units a second.
struct Storey {
    BotSnapshot view;

    explicit Storey(float runnerX, float velocityX = 3.5f) {
        view.minX = runnerX - 0.25f;
        view.maxX = runnerX + 0.25f;
        view.minY = 0.0f;
        view.maxY = 1.2f;
        view.velocityX = velocityX;
        view.facing = velocityX >= 0 ? 1 : -1;
        view.runSpeed = 3.5f;
        view.floorY = 0.0f;
        view.standing = true;
        Add(ObstacleKind::Wall, -4.3f, -3.9f, 0.0f, 4.0f);
        Add(ObstacleKind::Wall, 3.9f, 4.3f, 0.0f, 4.0f);
        Add(ObstacleKind::Stair, 2.75f, 3.25f, 0.05f, 4.4f);
    }
    Storey& Add(ObstacleKind kind, float minX, float maxX, float minY, float maxY, float vx = 0, float vy = 0) {
        view.obstacles.push_back({kind, minX, maxX, minY, maxY, vx, vy});
        return *this;
    }
    // A spike as the templates make it: 0.6 wide, 0.5 high, standing on the floor.
    Storey& Spike(float x) { return Add(ObstacleKind::Spike, x - 0.3f, x + 0.3f, 0.0f, 0.5f); }
};

// Plays the run forward as the planner does: a plain run as far as it looks ahead, a jump until a
// while after its landing.
JumpPlanner::Outcome PlayForward(const BotSnapshot& view, int jump = -1, int second = -1) {
    const JumpPlanner::Rules rules;
    return JumpPlanner().Simulate(view, jump, second, jump < 0 ? rules.lookahead : 200, rules.afterLanding);
}

TEST(BotJumpPlannerTest, TapsOnlyWhenRunningOnWouldSoonTouchSomethingDeadly) {
    struct Case {
        const char* what;
        Storey storey;
        bool runSafe;     // running on, without a jump, reaches the stair
        bool jumpNeeded;  // a take-off is due soon
    };
    std::vector<Case> cases = {
        {"an open floor up to the stair", Storey(-1.0f), true, false},
        {"a spike behind the runner", Storey(1.5f).Spike(0.0f), true, false},
        {"a spike too far ahead for a take-off now to matter", Storey(-3.3f).Spike(1.5f), false, false},
        {"a spike just ahead", Storey(-1.0f).Spike(0.8f), false, true},
        {"a bomb just ahead", Storey(-1.0f).Add(ObstacleKind::Bomb, 0.1f, 0.7f, 0.0f, 0.6f), false, true},
        {"a walker coming head on", Storey(-2.0f).Add(ObstacleKind::Enemy, 0.2f, 0.8f, 0.02f, 0.92f, -3.5f), false, true},
        {"a ball flying over a running runner", Storey(-1.0f).Add(ObstacleKind::Ball, 1.8f, 2.2f, 1.8f, 2.2f, -3.0f),
         true, false},
        {"an unbroken box before the spike turns the runner back",
         Storey(-0.5f).Add(ObstacleKind::Box, 0.05f, 0.95f, 0.0f, 0.9f).Spike(1.5f), true, false},
    };
    for (Case& c : cases) {
        JumpPlanner planner;
        const int takeOff = planner.BestTakeOff(c.storey.view);
        EXPECT_EQ(takeOff >= 0, c.jumpNeeded) << c.what;
        EXPECT_EQ(planner.ShouldTap(c.storey.view), takeOff == 0) << c.what;
        EXPECT_EQ(PlayForward(c.storey.view).safe, c.runSafe) << c.what;
        if (takeOff >= 0) {
            EXPECT_TRUE(PlayForward(c.storey.view, takeOff).safe) << c.what << ": the chosen take-off clears it";
        }
    }
    // Under a ball a jump is what kills.
    EXPECT_FALSE(PlayForward(cases[6].storey.view, 0).safe);
}

TEST(BotJumpPlannerTest, AirborneClimbingOrDeadRunnersAreNeverTapped) {
    Storey storey(-1.0f);
    storey.Spike(0.2f);
    storey.view.standing = false;
    JumpPlanner planner;
    EXPECT_EQ(planner.BestTakeOff(storey.view), -1);
    EXPECT_FALSE(planner.ShouldTap(storey.view));
}

// Of all the take-offs that clear a spike, the planner picks the one that clears it widest, so that a
// hand that taps a little early or late still clears it.
TEST(BotJumpPlannerTest, TheChosenTakeOffClearsTheSpikeByTheWidestMargin) {
    Storey storey(-2.5f);
    storey.Spike(0.0f);
    JumpPlanner planner;
    const int best = planner.BestTakeOff(storey.view);
    ASSERT_GE(best, 0);
    const float margin = PlayForward(storey.view, best).margin;
    EXPECT_GT(margin, 0.1f);
    int safeTakeOffs = 0;
    for (int jump = 0; jump <= best + 30; ++jump) {
        const JumpPlanner::Outcome o = PlayForward(storey.view, jump);
        if (!o.safe) continue;
        ++safeTakeOffs;
        EXPECT_LE(o.margin, margin + 1e-4f) << "take-off " << jump;
    }
    EXPECT_GT(safeTakeOffs, 8) << "a spike leaves a window of many physics steps";
    // Waiting for the best moment: not yet when it lies ahead.
    if (best > 0) {
        EXPECT_FALSE(planner.ShouldTap(storey.view));
    }
}

// A jump's rules as the game plays them: up at four times the speed, down at 10.5 times the speed per
// second squared, on the ground again about 0.76 s later, the fall never faster than 10 units a second.
TEST(BotJumpPlannerTest, AJumpRisesAndLandsAsTheRunnerDoes) {
    Storey storey(-3.0f);
    const JumpPlanner::Outcome jump = PlayForward(storey.view, 0);
    ASSERT_TRUE(jump.safe);
    ASSERT_TRUE(jump.reachedStair);
    EXPECT_NEAR(jump.landStep * 0.02, 0.76, 0.06);
    // Too long a jump lands past what a second one must clear: two spikes 2.2 apart need two jumps.
    Storey pair(-2.8f);
    pair.Spike(-0.9f).Spike(1.3f);
    JumpPlanner planner;
    const int first = planner.BestTakeOff(pair.view);
    ASSERT_GE(first, 0);
    const JumpPlanner::Outcome once = PlayForward(pair.view, first);
    EXPECT_FALSE(once.safe) << "one jump does not clear both";
    bool cleared = false;
    for (int second = once.landStep; second >= 0 && second < once.hitStep && !cleared; ++second)
        cleared = PlayForward(pair.view, first, second).safe;
    EXPECT_TRUE(cleared) << "a second take-off after the landing clears the other";
}

// A tailwind makes the runner faster along its facing and slower after a turn; the planner reads the
// pace from the runner's motion, so it jumps sooner with the wind than against it.
TEST(BotJumpPlannerTest, TheRunnersPaceDecidesWhenToTakeOff) {
    Storey calm(-2.5f, 3.5f), tailwind(-2.5f, 4.3f);
    calm.Spike(0.5f);
    tailwind.Spike(0.5f);
    JumpPlanner planner;
    const int calmTakeOff = planner.BestTakeOff(calm.view);
    const int windTakeOff = planner.BestTakeOff(tailwind.view);
    ASSERT_GE(calmTakeOff, 0);
    ASSERT_GE(windTakeOff, 0);
    EXPECT_LT(windTakeOff, calmTakeOff);
    EXPECT_TRUE(PlayForward(tailwind.view, windTakeOff).safe);
}

} // namespace
