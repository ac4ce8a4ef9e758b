/*
 * Steps a shadow trap and a force portal through their activation cycles and checks what the
 * player sees and which records are posted. Both are built from templates, given a frame, prepared
 * with ObjectCreate and then switched with Activation and Deactivation. The shadow is followed
 * through its sprite's alpha frame by frame, the portal through its animator, its wind particles
 * and the order of its posts. In both cases deactivation lets what is under way run out instead of
 * cutting it off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/hazards/BombLevelShadowTrap.h"
#include "game/hazards/LevelForcePortal.h"
#include "tests/game/CharacterTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;

namespace {

class TrapShadowTest : public chartest::GameFixture {
protected:
    BombLevelShadowTrap* MakeShadow(float hold) {
        // The hold time reaches the trap through the data named in its _objectData, so it has to
        // be written before the trap is spawned.
        WriteTrapData("Hold", hold);
        WriteTemplate("Shadow", R"({"name":"Shadow","components":[
            {"type":"SpriteRenderer","fields":{"sprite":"Shadow","color":[1,1,1,1]}},
            {"type":"BombLevelShadowTrap","fields":{"_objectData":["Hold"]}}]})");
        auto* shadow = SpawnComponent<BombLevelShadowTrap>("Shadow");
        Frames(1);
        shadow->ObjectCreate();
        return shadow;
    }
    static float Alpha(const BombLevelShadowTrap& s) { return s.Sprite()->color.a; }
};

TEST_F(TrapShadowTest, ItFadesInHoldsFadesOutAndStartsAgain) {
    BombLevelShadowTrap* shadow = MakeShadow(1.0f);
    // The template's colour is opaque white, so the transparent one seen here comes from the trap
    // itself.
    EXPECT_EQ(shadow->Sprite()->color, engine::Color(0, 0, 0, 0)) << "the storey is seen without it";
    shadow->Activation();
    Frames(1);
    EXPECT_NEAR(Alpha(*shadow), 0.1f, 1e-6f) << "a tenth of the way in a 0.02 s frame";
    Frames(1);
    // Each frame covers a tenth of the distance left: 0.1, then 0.1 + 0.9 * 0.1 = 0.19. After n
    // frames alpha is 1 - 0.9^n, about 0.92 at 24, which never quite reaches 1 and so needs the
    // snap on frame 25.
    EXPECT_NEAR(Alpha(*shadow), 0.19f, 1e-6f);
    Frames(22);
    EXPECT_NEAR(Alpha(*shadow), 1.0f - std::pow(0.9f, 24.0f), 1e-4f);
    Frames(1);
    EXPECT_EQ(shadow->Sprite()->color, engine::Color(1, 1, 1, 1)) << "snapped after half a second";
    // This is 49 frames of the one second hold; the fiftieth belongs to the fade-out.
    RunFor(0.98);
    EXPECT_EQ(Alpha(*shadow), 1.0f) << "held for its second";
    Frames(1);
    EXPECT_NEAR(Alpha(*shadow), 0.9f, 1e-6f) << "the fade-out has begun";
    Frames(25);
    EXPECT_LT(Alpha(*shadow), 0.1f);
    EXPECT_GT(Alpha(*shadow), 0.0f);
    // The fade-out has now run 1 + 25 + 23 = 49 frames of 0.02 s, so the snap is due within the
    // next two. The limit of five keeps the loop finite if it does not come.
    Frames(23);
    int more = 0;
    while (!(shadow->Sprite()->color == engine::Color(0, 0, 0, 0)) && more < 5) {
        Frames(1);
        ++more;
    }
    EXPECT_LE(more, 2) << "snapped transparent a second (give or take the last frame) into the fade-out";
    // Ten frames into a new fade-in alpha is about 0.65, and one frame fewer still gives 0.61.
    RunFor(0.2);
    EXPECT_GT(Alpha(*shadow), 0.5f) << "the next cycle";
}

TEST_F(TrapShadowTest, DeactivatedMidFadeItFinishesTheCycleTransparentAndStartsNoOther) {
    BombLevelShadowTrap* shadow = MakeShadow(1.0f);
    shadow->Activation();
    RunFor(0.2);
    shadow->Deactivation();
    EXPECT_FALSE(shadow->IsActive());
    // This reaches 0.7 s after activation, past the snap at 0.5 s and inside the hold.
    RunFor(0.5);
    EXPECT_EQ(Alpha(*shadow), 1.0f) << "the cycle under way goes on";
    // The cycle takes 0.5 s in, 1 s of hold and 1 s out, 2.5 s in all; this run ends at 2.9 s.
    RunFor(2.2);
    EXPECT_EQ(shadow->Sprite()->color, engine::Color(0, 0, 0, 0));
    // Zero routines here means the cycle has ended for good, so the three further seconds cannot
    // bring a second one.
    const int routines = scene->RoutineCount();
    RunFor(3.0);
    EXPECT_EQ(Alpha(*shadow), 0.0f);
    EXPECT_EQ(routines, 0);
}

TEST_F(TrapShadowTest, WithNoHoldItFadesInAndStraightOutAgain) {
    BombLevelShadowTrap* shadow = MakeShadow(0.0f);
    shadow->Activation();
    int frames = 0;
    while (Alpha(*shadow) != 1.0f && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 25) << "half a second of fading, then the snap";
    // A hold of zero must not cost a frame: alpha drops on the one right after the snap.
    Frames(1);
    EXPECT_NEAR(Alpha(*shadow), 0.9f, 1e-6f) << "fading out the very next frame";
}

class TrapPortalTest : public chartest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteTrapData("Push", 0.8f);
        // The animator follows the bool Work in both directions. The wind systems are authored
        // without looping or playing on awake, so both must come from the portal when seen later.
        WriteTemplate("Portal", R"({"name":"Portal","components":[
              {"type":"Animator","fields":{"states":[{"name":"Idle","length":1,"loop":true},{"name":"Working","length":1,"loop":true}],
                 "defaultState":"Idle","transitions":[{"to":"Working","bool":"Work","value":true},{"to":"Idle","bool":"Work","value":false}]}},
              {"type":"LevelForcePortal","fields":{"_windSource":["WindA","WindB"],"_objectData":["Push"]}}],
            "children":[
              {"name":"WindA","components":[{"type":"ParticleSystem","fields":{"duration":1,"loop":false,"playOnAwake":false}}]},
              {"name":"WindB","components":[{"type":"ParticleSystem","fields":{"duration":1,"loop":false,"playOnAwake":false}}]}]})");
        portal = SpawnComponent<LevelForcePortal>("Portal");
        Frames(1);
        animator = portal->GetComponent<engine::Animator>();
    }
    LevelForcePortal* portal = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(TrapPortalTest, ItBlowsWithItsDrawnPushWhileItsStoreyIsThePlayersAndLetsTheWindDieOut) {
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("Work"));
    portal->ObjectCreate();
    ASSERT_EQ(portal->WindSource().size(), 2u);
    for (auto* wind : portal->WindSource()) EXPECT_FALSE(wind->gameObject().activeSelf()) << "no wind before it starts";

    portal->Activation();
    // The long number is 0.8 held as a float and printed with the digits of a double. The order
    // matters too: the sound is posted before the push.
    EXPECT_EQ(Sequence({"GameSoundEffectsEventData", "ForcePortalEventData"}),
              (std::vector<std::string>{"GameSoundEffectsEventData:PortalWind", "ForcePortalEventData:0.800000011920929"}));
    EXPECT_TRUE(animator->GetBool("Work"));
    // The bool changes at once, but the animator takes the transition on its next step, hence the
    // frame before the state is read.
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Working");
    for (auto* wind : portal->WindSource()) {
        EXPECT_TRUE(wind->gameObject().activeSelf());
        EXPECT_TRUE(wind->loop());
        EXPECT_TRUE(wind->isPlaying());
    }

    // Remembering the number of posts lets the next check read only what the deactivation adds: a
    // push of zero and no sound.
    const std::size_t mark = posts.size();
    portal->Deactivation();
    EXPECT_EQ(Sequence({"GameSoundEffectsEventData", "ForcePortalEventData"}, mark),
              (std::vector<std::string>{"ForcePortalEventData:0.0"}));
    EXPECT_FALSE(animator->GetBool("Work"));
    for (auto* wind : portal->WindSource()) {
        EXPECT_FALSE(wind->loop());
        EXPECT_TRUE(wind->isPlaying()) << "neither stopped nor hidden: the wind runs out";
        EXPECT_TRUE(wind->gameObject().activeSelf());
    }
    // With looping off, a wind has at most its current one second pass left, so 1.1 s is enough
    // for both to end.
    RunFor(1.1);
    for (auto* wind : portal->WindSource()) EXPECT_FALSE(wind->isPlaying());
}

} // namespace
