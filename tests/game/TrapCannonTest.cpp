/*
 * Fires a level cannon at the player, at a wall and into empty space, and checks when it shoots,
 * how its balls fly and how they return to its pool. Each test builds a cannon from templates,
 * seeds the random generator to choose whether the opening shot goes, then activates the cannon
 * and runs frames. The outcome is read from the posted records, the balls in the scene and the
 * pool's idle count. The seed has to be set just before activation, because the opening shot
 * depends on the next draw.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/RestartEventData.h"
#include "game/hazards/CannonProjectile.h"
#include "game/hazards/LevelCannon.h"
#include "game/hazards/ProjectilePool.h"
#include "tests/game/TriggerTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;
using engine::Vector3;

namespace {

class TrapCannonTest : public chartest::TriggerFixture {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        WriteTrapData("Reload2", 2.0f);
        // The ball is authored far away at 99, so one seen at the muzzle must have been put there
        // by the cannon. Its force of 3 becomes the flight speed and its timer of 0.6 s the length
        // of the burst.
        WriteTemplate("Ball", R"({"name":"Ball","position":[99,99,99],"components":[
              {"type":"SphereCollider","fields":{"isTrigger":true,"radius":0.2}},{"type":"Rigidbody"},
              {"type":"CannonProjectile","fields":{"_visualProjectile":"Visual","_explosionProjectile":"Burst","_timer":0.6,"_force":3}}],
            "children":[{"name":"Visual"},{"name":"Burst","components":[{"type":"ParticleSystem","fields":{"duration":0.6,"loop":false,"playOnAwake":false}}]}]})");
        // At the right wall, firing along -x at knee height.
        WriteTemplate("CannonModule", R"({"name":"CannonModule","children":[{"name":"Cannon","position":[3.6,0.2,0.3],
            "components":[{"type":"Animator","fields":{"states":[{"name":"Idle","length":1,"loop":true},{"name":"Shoot","length":0.3}],"defaultState":"Idle"}},
              {"type":"LevelCannon","fields":{"_projectile":"Ball","_objectData":["Reload2"]}}],
            "children":[{"name":"FirePoint","position":[-0.75,0.35,-0.3],"rotation":[0,-90,0],"components":[{"type":"FirePointLink"}]}]}]})");
        // The wall is centred at -4.1 and 0.4 thick, so balls meet its face at -3.9. It stands
        // only in a test that spawns it; elsewhere balls fly on unhindered.
        WriteTemplate("Wall", R"({"name":"Wall","position":[-4.1,2,0],
            "components":[{"type":"BoxCollider","fields":{"size":[0.4,4,2]}},{"type":"WallTrigger"}]})");
        player->Body()->SetPosition({0, 0.15f, 5});  // out of the line of fire unless a test says otherwise
    }

    LevelCannon* MakeCannon(engine::Transform* parent = nullptr) {
        auto* cannon = SpawnComponent<LevelCannon>("CannonModule", parent);
        // The spawned parts get one frame before ObjectCreate prepares the cannon. It does not
        // fire yet: the caller seeds the generator and then calls Activation.
        Frames(1);
        cannon->ObjectCreate();
        return cannon;
    }
    // A seed whose first draw makes the opening shot go (or not).
    static std::uint32_t SeedFor(bool firstShot) {
        // Tries seeds in turn until the first draw falls on the wanted side of 0.5. The search
        // uses up that draw, so the caller must pass the returned seed to InitState again before
        // activating the cannon.
        for (std::uint32_t seed = 1;; ++seed) {
            engine::Random::InitState(seed);
            if ((engine::Random::Value() >= 0.5f) == firstShot) return seed;
        }
    }
    // A shot is recognised by its sound record, so the result is the frame number of each
    // CannonShoot post since the posts were last cleared.
    std::vector<long long> ShotFrames() const {
        std::vector<long long> frames;
        for (const auto& p : PostsOf("GameSoundEffectsEventData"))
            if (p.fields["soundEffects"] == "CannonShoot") frames.push_back(p.frame);
        return frames;
    }
    std::vector<CannonProjectile*> Balls() const {
        std::vector<CannonProjectile*> balls;
        // The flag takes in inactive objects as well, so balls resting in the pool are counted
        // along with those in flight.
        scene->FindObjectsOfType(balls, true);
        return balls;
    }
};

TEST_F(TrapCannonTest, ItFiresEveryReloadTimeFromActivationTheFirstShotAtOnceWithEvenOdds) {
    for (bool opening : {true, false}) {
        SCOPED_TRACE(opening);
        LevelCannon* cannon = MakeCannon();
        // Shots of the previous pass would otherwise be counted again in this one.
        posts.clear();
        engine::Random::InitState(SeedFor(opening));
        const long long at = engine::Time::frameCount;
        cannon->Activation();
        RunFor(6.1);
        std::vector<long long> expected;
        if (opening) expected.push_back(at);
        // A frame lasts 0.02 s, so the 2 s reload is 100 frames. The 6.1 s run is 305 frames and
        // holds the shots at 100, 200 and 300, plus one at frame 0 when the opening draw allows
        // it.
        for (int k = 1; k <= 3; ++k) expected.push_back(at + 100 * k);
        std::vector<long long> shots = ShotFrames();
        EXPECT_EQ(shots, expected);
        // The last shot was 0.1 s ago and the Shoot state lasts 0.3 s, so it is still showing.
        EXPECT_EQ(cannon->GetComponent<engine::Animator>()->CurrentStateName(), "Shoot");
        cannon->Deactivation();
        // The cannon sits one level below its module, so the parent is destroyed to remove the
        // whole of it. Balls parked in the pool have no parent and are destroyed separately, or
        // the next pass would find them.
        scene->Destroy(&cannon->gameObject().transform().parent()->gameObject());
        for (CannonProjectile* ball : Balls()) scene->Destroy(&ball->gameObject());
        Frames(1);
    }
}

TEST_F(TrapCannonTest, ABallLeavesTheMuzzleAlongTheBarrelMirroredWithItsStorey) {
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        engine::GameObject* storey = scene->CreateGameObject("Storey");
        storey->transform().SetLocalScale({side, 1, 1});
        LevelCannon* cannon = MakeCannon(&storey->transform());
        engine::Random::InitState(SeedFor(true));
        cannon->Activation();
        ASSERT_EQ(cannon->FirePoint()->childCount(), 1);
        auto* ball = cannon->FirePoint()->GetChild(0)->gameObject().GetComponent<CannonProjectile>();
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->transform().position(), cannon->FirePoint()->position());
        // The cannon stands at 3.6 and its fire point 0.75 nearer the middle, which gives 2.85; a
        // storey scaled by -1 puts it at -2.85.
        EXPECT_NEAR(cannon->FirePoint()->position().x, side * 2.85f, 1e-5f);
        EXPECT_NEAR(ball->Body()->velocity.x, -3.0f * side, 1e-5f) << "across the storey, not into its wall";
        EXPECT_NEAR(ball->Body()->velocity.y, 0.0f, 1e-6f);
        EXPECT_TRUE(ball->Collider()->IsEnabled());
        // It sinks with its storey while it flies.
        Frames(5);
        storey->transform().Translate({0, -1, 0});
        // The ball stays a child of the fire point in flight, so it moves with the storey: 0.2 +
        // 0.35 - 1 = -0.45. The level shot adds no height of its own.
        EXPECT_NEAR(ball->transform().position().y, 0.2f + 0.35f - 1.0f, 1e-5f);
        cannon->Deactivation();
        scene->Destroy(storey);
        Frames(1);
    }
}

TEST_F(TrapCannonTest, ABallOnThePlayerIsOneHitAndComesBackToThePoolAfterItsTimer) {
    LevelCannon* cannon = MakeCannon();
    engine::Random::InitState(SeedFor(true));
    // The muzzle is at z = 0, so this spot is in the line of fire. From 2.85 to 1.5 is 1.35 units,
    // under half a second at speed 3, well within the 40 frames allowed below.
    player->Body()->SetPosition({1.5f, 0.15f, 0});
    cannon->Activation();
    CannonProjectile* ball = Balls().at(0);
    for (int i = 0; i < 40 && PostsOf("HitEventData").empty(); ++i) Frames(1);
    ASSERT_EQ(PostsOf("HitEventData").size(), 1u);
    const long long hitFrame = PostsOf("HitEventData")[0].frame;
    auto sounds = Sequence({"GameSoundEffectsEventData", "HitEventData"});
    EXPECT_EQ(sounds.back(), "HitEventData");
    EXPECT_EQ(sounds[sounds.size() - 2], "GameSoundEffectsEventData:Explosion_2") << "the burst's first step";
    EXPECT_EQ(ball->Body()->velocity, Vector3::Zero());
    EXPECT_FALSE(ball->VisualProjectile()->activeSelf());
    const Vector3 burstAt = ball->transform().position();
    // The two runs bracket the 0.6 s timer: after 0.58 s the ball must still be out, and after
    // 0.62 s it must be back.
    RunFor(0.58);
    EXPECT_EQ(ball->transform().position(), burstAt) << "still where it burst";
    EXPECT_EQ(cannon->Pool().IdleCount(), 0);
    RunFor(0.04);
    EXPECT_EQ(cannon->Pool().IdleCount(), 1);
    EXPECT_FALSE(ball->gameObject().activeSelf());
    EXPECT_EQ(ball->transform().parent(), nullptr);
    EXPECT_EQ(ball->transform().position(), ProjectilePool::ParkingPosition);
    EXPECT_FALSE(ball->Explosion()->isPlaying());
    EXPECT_EQ(PostsOf("HitEventData").size(), 1u);
    EXPECT_GT(engine::Time::frameCount, hitFrame);

    // The next shot flies the same ball.
    player->Body()->SetPosition({0, 0.15f, 5});
    // This ends roughly 3 s after activation: the shot at 2 s is in flight and the one at 4 s is
    // not yet due, so a single ball serves both shots.
    RunFor(2.0);
    EXPECT_EQ(Balls().size(), 1u);
    EXPECT_TRUE(ball->gameObject().activeSelf());
    EXPECT_TRUE(ball->VisualProjectile()->activeSelf());
    EXPECT_EQ(ball->transform().parent(), cannon->FirePoint());
}

// Balls still flying when the runner is hit meet the fallen body: they fly on and post no second
// hit, which would open the defeat panel and close it again under the player.
TEST_F(TrapCannonTest, ABallMeetingTheFallenRunnerPassesThroughUntilTheRevival) {
    LevelCannon* cannon = MakeCannon();
    engine::Random::InitState(SeedFor(true));
    player->Body()->SetPosition({1.5f, 0.15f, 0});
    cannon->Activation();
    for (int i = 0; i < 40 && PostsOf("HitEventData").empty(); ++i) Frames(1);
    ASSERT_EQ(PostsOf("HitEventData").size(), 1u);
    ASSERT_TRUE(player->IsDead());

    // The hit came about 0.4 s in, so this run ends near 3 s. The second ball has then flown about
    // 3 units from 2.85, well past the body at 1.5.
    RunFor(2.6);  // the next shot, fired at 2 s, crosses the body
    EXPECT_EQ(PostsOf("HitEventData").size(), 1u);
    bool passed = false;
    for (CannonProjectile* ball : Balls())
        passed |= ball->Collider()->IsEnabled() && ball->transform().position().x < 1.0f;
    EXPECT_TRUE(passed) << "the ball flew on past the body";

    Post(EventBusSystem::RestartEventData{});
    EXPECT_FALSE(player->IsDead()) << "revived, a target again";
}

TEST_F(TrapCannonTest, EachBurstReturnsItsBallOnceAndOnlyUnderTheCallbackOfItsOwnFlight) {
    Spawn("Wall");
    LevelCannon* cannon = MakeCannon();
    engine::Random::InitState(SeedFor(true));
    cannon->Activation();
    // Fire point at 2.85, wall face at -3.9: 6.75 units at 3 per second, then 0.6 s in the burst; a
    // shot every 2 s. Each ball goes back once per flight, so the pool lists exactly the idle ones.
    for (int check = 0; check < 10; ++check) {
        // Steps of 1.3 s do not fit the 2 s reload evenly, so the ten checks catch the balls at
        // different points of flight, burst and rest. A ball handed back twice would make the
        // pool's count larger than the number of inactive balls.
        RunFor(1.3);
        int idle = 0;
        for (CannonProjectile* b : Balls()) idle += b->gameObject().activeSelf() ? 0 : 1;
        EXPECT_EQ(cannon->Pool().IdleCount(), idle) << "after " << engine::Time::time << " s";
    }
    // A ball is out 2.85 s, so two are enough for a shot every 2 s.
    EXPECT_EQ(Balls().size(), 2u);
    EXPECT_TRUE(PostsOf("HitEventData").empty()) << "a ball bursting on a wall harms nobody";
}

TEST_F(TrapCannonTest, ARebuildTakesBackEveryBallLeftUnderTheMuzzle) {
    LevelCannon* cannon = MakeCannon();
    engine::Random::InitState(SeedFor(true));
    cannon->Activation();
    // Shots go at 0, 2 and 4 s. No wall stands here and the player is out of the way, so all three
    // balls are still under the fire point.
    RunFor(4.1);
    ASSERT_EQ(cannon->FirePoint()->childCount(), 3);
    cannon->Deactivation();
    cannon->ObjectCreate();
    EXPECT_EQ(cannon->FirePoint()->childCount(), 0);
    EXPECT_EQ(cannon->Pool().IdleCount(), 3);
    for (CannonProjectile* b : Balls()) EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_EQ(cannon->GetComponent<engine::Animator>()->CurrentStateName(), "Idle");
}

TEST_F(TrapCannonTest, DeactivationStopsTheFireAtTheNextWakeUp) {
    LevelCannon* cannon = MakeCannon();
    // Without an opening shot the first one is due at 2 s, so switching off at 1 s must leave no
    // shot at all.
    engine::Random::InitState(SeedFor(false));
    cannon->Activation();
    EXPECT_TRUE(cannon->IsActive());
    RunFor(1.0);
    cannon->Deactivation();
    // Counted after the deactivation, when the firing routine is still asleep. It ends only on
    // waking at 2 s, which the next run passes.
    const int routines = scene->RoutineCount();
    RunFor(1.1);
    EXPECT_TRUE(ShotFrames().empty());
    EXPECT_EQ(scene->RoutineCount(), routines - 1) << "the firing routine has ended";
    // Its storey becomes current again: a fresh routine.
    engine::Random::InitState(SeedFor(true));
    cannon->Activation();
    EXPECT_EQ(ShotFrames().size(), 1u);
}

} // namespace
