/*
 * Steps the game frame by frame over a storey that carries a box or a wind portal, and checks what
 * that module does to the run. Each test first arrives on the storey and then reads the recorded
 * events together with the player's yaw, velocity and position. The box tests write their chance
 * record before the arrival, which boots the game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hazards/BoxTrigger.h"
#include "game/hazards/HitTrigger.h"
#include "game/hazards/LevelForcePortal.h"
#include "tests/scenario/ClimbScenarioFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;

namespace {

class ClimbBoxAndPortalTest : public climbtest::ClimbFixture {
protected:
    // Climbs the start storey onto a storey of the shipped base with `module` on it.
    void ArriveOn(const std::string& module) {
        WritePattern("Test/Storey", {module});
        UsePatterns({"Test/Storey"});
        Boot();
        StartRun();
        ASSERT_TRUE(RunUntil([&] { return Count("StartLevelEventData") == 1; }, 6.0));
    }
    // Needs a current storey, so call it only after ArriveOn: CurrentStorey gives null when no
    // working level has the current hash.
    template <class T>
    T* OnCurrentStorey() const {
        return CurrentStorey()->gameObject().GetComponentInChildren<T>();
    }
    std::string PlayerHash() const { return std::to_string(player->gameObject().GetInstanceID()); }
};

TEST_F(ClimbBoxAndPortalTest, ABoxTurnsThePlayerInTheStepItBreaksAndGivesACoin) {
    WriteRecord("Level/BoxSettings", R"({"type":"BoxSettingData","fields":{"_coinChance":1,"_trapChance":0}})");
    ArriveOn("Level/BoxCrate");
    BoxTrigger* box = OnCurrentStorey<BoxTrigger>();
    ASSERT_NE(box, nullptr);
    float yawBefore = 0, yawAtBreak = 0;
    std::size_t mark = posts.size();
    // RunUntil calls the second lambda after each frame and before the condition. On the breaking
    // frame it returns early, so yawBefore and mark keep the values of the last frame with the box
    // whole, and the posts from mark on include those of the break.
    ASSERT_TRUE(RunUntil([&] { return !box->TriggerCollider()->IsEnabled(); }, 4.0, [&] {
        if (!box->TriggerCollider()->IsEnabled()) return;
        yawBefore = player->Body()->rotation().EulerAngles().y;
        mark = posts.size();
    }));
    yawAtBreak = player->Body()->rotation().EulerAngles().y;
    // A yaw of 90 has to become 270, and 270 to become 90; the match is exact.
    EXPECT_EQ(yawAtBreak, yawBefore == 90.0f ? 270.0f : 90.0f) << "turned as at a wall, in the same step";
    EXPECT_EQ(Sequence({"WallEventData", "PlayerSoundEffectsEventData", "CoinEventData"}, mark),
              (std::vector<std::string>{"WallEventData:" + PlayerHash(), "PlayerSoundEffectsEventData:Kick", "CoinEventData:1"}));
    EXPECT_FALSE(box->TriggerVisual()->activeSelf());
    EXPECT_EQ(box->CurrentTrap(), nullptr);
    // The broken box is passed on the way back, and the run goes on.
    ASSERT_TRUE(RunUntil([&] { return Count("StartLevelEventData") == 2; }, 8.0));
    EXPECT_EQ(Count("HitEventData"), 0u);
}

TEST_F(ClimbBoxAndPortalTest, ABoxWithoutItsCoinLeavesATrapThatKillsOnTheWayBack) {
    WriteRecord("Level/BoxSettings", R"({"type":"BoxSettingData","fields":{"_coinChance":0,"_trapChance":1}})");
    ArriveOn("Level/BoxCrate");
    BoxTrigger* box = OnCurrentStorey<BoxTrigger>();
    const std::size_t coins = Count("CoinEventData");  // the start storey's
    ASSERT_TRUE(RunUntil([&] { return !box->TriggerCollider()->IsEnabled(); }, 4.0));
    EXPECT_EQ(Count("CoinEventData"), coins);
    engine::GameObject* trap = box->CurrentTrap();
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->transform().parent(), &box->transform());
    EXPECT_EQ(Count("HitEventData"), 0u) << "the player has just turned away from it";
    const float trapX = trap->GetComponentInChildren<HitTrigger>()->transform().position().x;
    ASSERT_TRUE(RunUntil([&] { return Count("HitEventData") > 0; }, 4.0));
    EXPECT_NEAR(player->Body()->position().x, trapX, 0.6f) << "back at the box, on its trap";
}

TEST_F(ClimbBoxAndPortalTest, APortalsPushIsTheSameWorldPushAfterAWallTurns) {
    ArriveOn("Level/TrapForcePortal");
    auto pushes = PostsOf("ForcePortalEventData");
    ASSERT_FALSE(pushes.empty());
    const float push = pushes.back().fields["speedMod"].get<float>();
    ASSERT_NE(push, 0.0f) << "the arriving storey's portal blows";
    // Frame numbers are whole, so the arrival's own frame passes: with the last move at frame 200,
    // a push posted at 200 is accepted and one at 199 is not.
    EXPECT_GT(pushes.back().frame, PostsOf("MoveLevelEventData").back().frame - 1) << "posted on arrival";
    Frames(2);
    const float before = player->Body()->velocity.x;
    const float sign = before > 0 ? 1.0f : -1.0f;
    EXPECT_NEAR(before, sign * (3.5f + push), 1e-4f);
    const float yaw = player->Body()->rotation().EulerAngles().y;
    ASSERT_TRUE(RunUntil([&] { return player->Body()->rotation().EulerAngles().y != yaw; }, 3.0)) << "a wall";
    Frames(1);
    // The push is held relative to the way the player runs, so a turn flips its sign. With a push
    // of 1 and a run to the right, the speed is 3.5 + 1 = 4.5 before the wall and 3.5 - 1 = 2.5 to
    // the left after it.
    EXPECT_EQ(player->SpeedMod(), -push);
    EXPECT_NEAR(player->Body()->velocity.x, -sign * (3.5f - push), 1e-4f);
    // Either way the wind adds the same to the world velocity.
    EXPECT_NEAR(before - sign * 3.5f, player->Body()->velocity.x + sign * 3.5f, 1e-4f);
    // The climb deactivates the portal, and its push with it.
    ASSERT_TRUE(RunUntil([&] { return Count("StairEventData") == 3; }, 6.0));
    EXPECT_EQ(PostsOf("ForcePortalEventData").back().fields["speedMod"], 0.0);
    EXPECT_EQ(player->SpeedMod(), 0.0f);
}

} // namespace
