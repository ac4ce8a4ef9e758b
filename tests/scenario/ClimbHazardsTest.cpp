/*
 * Runs the player over a storey with one hazard module and checks the chain from hit to defeat
 * record to revival. Each storey is reached through PlayOn, which stops on arrival with no hit
 * yet. Where a jump is wanted, a callback given to RunUntil taps for the player. Outcomes are read
 * from the recorded events and from the state of the hazard's own colliders and visuals.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "game/character/EnemyCharacter.h"
#include "game/hazards/BombTrigger.h"
#include "game/hazards/CannonProjectile.h"
#include "game/hazards/HitTrigger.h"
#include "tests/scenario/ClimbScenarioFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;

namespace {

// One storey kind after the start storey: the shipped base, the stair and one hazard module.
class ClimbHazardsTest : public climbtest::ClimbFixture {
protected:
    void PlayOn(const std::string& hazard) {
        WritePattern("Test/Hazard", {hazard});
        UsePatterns({"Test/Hazard"});
        Boot();
        StartRun();
        ASSERT_TRUE(RunUntil([&] { return Count("StartLevelEventData") == 1; }, 6.0)) << "the start storey is climbed";
        ASSERT_EQ(Count("HitEventData"), 0u);
    }
    // Looks the components up afresh on each call, since the current storey changes as the run
    // climbs. When none is found, the callers' at(0) throws and the test fails.
    template <class T>
    std::vector<T*> OnCurrentStorey() const {
        std::vector<T*> found;
        CurrentStorey()->gameObject().GetComponentsInChildren(found, true);
        return found;
    }
    // The first hit, the defeat record one second after it, and the tap area off with that record.
    void ExpectDefeatOneSecondAfterTheHit() {
        // Call this on the frame that ends the wait for the first hit: the tap area must still be
        // on here, and the 1.5 second limit below counts from this point.
        EXPECT_TRUE(tapImage->IsEnabled()) << "the tap area stays on at the hit";
        ASSERT_TRUE(RunUntil([&] { return Count("DefeatPanelEventData") > 0; }, 1.5,
                             [&] {
                                 // The callback runs before the end condition, so the frame that
                                 // brings the defeat record is left out here; by then the image
                                 // has to be off.
                                 if (!Count("DefeatPanelEventData")) {
                                     EXPECT_TRUE(tapImage->IsEnabled());
                                 }
                             }));
        EXPECT_FALSE(tapImage->IsEnabled()) << "and goes off with the defeat record";
        const auto hit = PostsOf("HitEventData").front();
        const auto defeat = PostsOf("DefeatPanelEventData").front();
        // 50 frames in 1.0 second is a step of 0.02 seconds, so this number depends on the
        // fixture's step.
        EXPECT_EQ(defeat.frame - hit.frame, 50);
        EXPECT_NEAR(defeat.time - hit.time, 1.0, 1e-6);
        const auto input = PostsOf("InputAreaActivityEventData").back();
        EXPECT_EQ(input.fields["status"], "Disable");
        EXPECT_EQ(input.frame, defeat.frame);
        EXPECT_FALSE(player->VisualPosition()->gameObject().activeSelf());
    }
};

TEST_F(ClimbHazardsTest, AJumpClearsAHitVolumeAndTheRunGoesOn) {
    PlayOn("Level/TrapSpikeMiddle");
    const float spikeX = OnCurrentStorey<HitTrigger>().at(0)->transform().position().x;
    auto tapper = JumpBefore(spikeX);
    const std::size_t landings = PostsOf("PlayerSoundEffectsEventData").size();
    ASSERT_TRUE(RunUntil([&] { return Count("StartLevelEventData") == 2; }, 8.0, tapper)) << "the next stair is reached";
    EXPECT_EQ(Count("HitEventData"), 0u);
    EXPECT_GT(PostsOf("PlayerSoundEffectsEventData").size(), landings) << "the landing's sound";
    EXPECT_EQ(PostsOf("ShowScoreUIEventData").back().fields["score"], 2);
}

TEST_F(ClimbHazardsTest, EveryHazardKindKillsWithTheDefeatPanelOneSecondLater) {
    struct Case {
        const char* module;
        // What the player does on the storey: nothing, or jump into the cannon's balls.
        bool jumpIntoBalls;
        // Runs on the frame of the hit, before the defeat record is due. It looks its objects up
        // when called, so it sees the storey of its own round and not one from an earlier set-up.
        std::function<void()> check;
    };
    const std::vector<Case> cases{
        {"Level/TrapSpikeMiddle", false,
         [this] { EXPECT_FALSE(OnCurrentStorey<HitTrigger>().at(0)->TriggerVisual()->activeSelf()); }},
        {"Level/TrapBomb", false,
         [this] {
             auto* bomb = OnCurrentStorey<BombTrigger>().at(0);
             EXPECT_TRUE(bomb->Explosion()->isPlaying());
             EXPECT_EQ(PostsOf("GameSoundEffectsEventData").back().fields["soundEffects"], "Explosion_1");
         }},
        {"Level/TrapCannon", true,
         [this] {
             bool burst = false;
             for (auto* ball : OnCurrentStorey<CannonProjectile>()) burst |= !ball->Collider()->IsEnabled();
             EXPECT_TRUE(burst);
         }},
        {"Level/TrapCannonLow", false,
         [this] {
             bool burst = false;
             for (auto* ball : OnCurrentStorey<CannonProjectile>()) burst |= !ball->Collider()->IsEnabled();
             EXPECT_TRUE(burst) << "a floor cannon's ball meets a runner who never jumps";
         }},
        {"Level/EnemyWalker", false,
         [this] {
             auto* enemy = OnCurrentStorey<GameCharacter::EnemyCharacter>().at(0);
             EXPECT_FALSE(enemy->VisualPosition()->gameObject().activeSelf());
             EXPECT_FALSE(enemy->Collider()->IsEnabled());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        // Each case needs a fresh game. The framework has already run SetUp and will run TearDown
        // after the body, so tearing down first keeps the calls paired: five passing cases make
        // six of each. PlayOn has to follow, as it writes its pattern into the newly filled
        // folder.
        TearDown();
        SetUp();
        PlayOn(c.module);
        std::function<void()> jumper = [] {};
        if (c.jumpIntoBalls)
            jumper = [this] {
                // Unlike JumpBefore, this has no once-only flag: the player may jump again on a
                // later frame, but not while it is in the air.
                if (!player->IsGrounded()) return;
                const float px = player->Body()->position().x, vx = player->Body()->velocity.x;
                for (auto* ball : OnCurrentStorey<CannonProjectile>()) {
                    // The sign turns the offset into a distance along the run: a player at 4
                    // running left with a ball at 3 gives (3 - 4) * -1 = 1, which is in front and
                    // within 1.2.
                    const float ahead = (ball->transform().position().x - px) * (vx > 0 ? 1.0f : -1.0f);
                    if (ball->gameObject().activeSelf() && ball->Collider()->IsEnabled() && ahead > 0 && ahead < 1.2f) Tap();
                }
            };
        ASSERT_TRUE(RunUntil([&] { return Count("HitEventData") > 0; }, 12.0, jumper));
        EXPECT_EQ(Count("StartLevelEventData"), 1u) << "dead on the storey it was on";
        c.check();
        ExpectDefeatOneSecondAfterTheHit();
    }
}

TEST_F(ClimbHazardsTest, ARevivalOnTheSameStoreyStandsOnItsFloorWithItsHitVolumesOff) {
    PlayOn("Level/TrapSpikeMiddle");
    ASSERT_TRUE(RunUntil([&] { return Count("DefeatPanelEventData") > 0; }, 8.0));
    Level* storey = CurrentStorey();
    const engine::Vector3 died = player->Body()->position();
    const float facing = player->Body()->rotation().EulerAngles().y;

    // No frame runs before the checks below, so the revival has to be complete when Post returns.
    // Storey, x, z and facing must be kept; only the height is set, to 0.1.
    Post(EventBusSystem::RestartEventData{});
    EXPECT_EQ(CurrentStorey(), storey);
    EXPECT_EQ(player->Body()->position(), engine::Vector3(died.x, 0.1f, died.z));
    EXPECT_EQ(player->Body()->rotation().EulerAngles().y, facing);
    for (HitTrigger* spike : OnCurrentStorey<HitTrigger>()) {
        EXPECT_FALSE(spike->TriggerCollider()->IsEnabled());
        EXPECT_FALSE(spike->TriggerVisual()->activeSelf());
    }
    const std::size_t hits = Count("HitEventData");
    ASSERT_TRUE(RunUntil([&] { return Count("StartLevelEventData") == 2; }, 8.0)) << "it runs on and climbs";
    EXPECT_EQ(Count("HitEventData"), hits) << "through the spot it died on";
}

TEST_F(ClimbHazardsTest, ARevivalAfterAnEnemyFindsItGoneAndStill) {
    PlayOn("Level/EnemyWalker");
    ASSERT_TRUE(RunUntil([&] { return Count("DefeatPanelEventData") > 0; }, 8.0));
    Post(EventBusSystem::RestartEventData{});
    auto* enemy = OnCurrentStorey<GameCharacter::EnemyCharacter>().at(0);
    EXPECT_FALSE(enemy->VisualPosition()->gameObject().activeSelf());
    EXPECT_FALSE(enemy->Collider()->IsEnabled());
    // Asked after the restart: the event that sends the player running again must leave the enemy
    // stopped.
    EXPECT_FALSE(enemy->IsCanMove());
    const std::size_t hits = Count("HitEventData");
    ASSERT_TRUE(RunUntil([&] { return Count("StartLevelEventData") == 2; }, 8.0));
    EXPECT_EQ(Count("HitEventData"), hits);
}

} // namespace
