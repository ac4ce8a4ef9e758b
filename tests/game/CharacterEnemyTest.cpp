/*
 * Tests enemy characters: how they are reset, walk, turn, hit the player and are turned by walls.
 * Enemies are spawned from a small module template written by the fixture, stepped with Frames,
 * and observed through their transforms, their animator and the events posted on the bus. Wall
 * events carry a game object's instance ID, and CharacterHashRegistor maps it back to the
 * character to turn. That registry must therefore exist before the characters start, which the
 * last test checks through the boot code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/SphereCollider.h"
#include "game/character/CharacterAnimationHandler.h"
#include "game/character/CharacterBoot.h"
#include "game/character/CharacterHashRegistor.h"
#include "game/character/EnemyCharacter.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/BootFactories.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/GameStartHandler.h"
#include "game/core/ProcessLifetime.h"
#include "game/core/events/EventCatalogue.h"
#include "tests/game/CharacterTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using namespace Quorvane::GameCharacter;
using engine::Vector3;

namespace {

class CharacterEnemyTest : public chartest::GameFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, since the content below is written with its helpers.
        // The speed of 3.5 is the one the walking test expects.
        GameFixture::SetUp();
        WritePlayerContent();
        WriteSpeed("EnemySpeed", 3.5f);
        // Authored facing +x, its model turned back towards the camera.
        WriteTemplate("EnemyModule", R"({"name":"EnemyModule","children":[
            {"name":"Walker","position":[1.5,0.02,0],"rotation":[0,90,0],"components":[
              {"type":"Rigidbody"},
              {"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,0.45,0],"size":[0.6,0.9,0.6]}},
              {"type":"EnemyCharacter","fields":{"settingData":"EnemySpeed"}}],
             "children":[{"name":"Model","rotation":[0,-90,0],"components":[{"type":"VisualLink"},
               {"type":"Animator","fields":{"states":[{"name":"Idle","length":1,"loop":true},{"name":"Move","length":0.6,"loop":true}]}}]}]}]})");
    }

    // The enemy sits on the Walker child, so its parent transform is the module's root. Tests move
    // or destroy that root to act on the whole module.
    EnemyCharacter* MakeEnemy(engine::Transform* parent = nullptr) {
        return SpawnComponent<EnemyCharacter>("EnemyModule", parent);
    }
    static engine::Animator* AnimatorOf(const Character& c) {
        // The cast is unchecked: it holds only for characters whose handler is a
        // CharacterAnimationHandler.
        return static_cast<CharacterAnimationHandler*>(c.AnimationHandler())->Animator();
    }
    static std::string State(const Character& c) { return AnimatorOf(c)->CurrentStateName(); }
    // World yaw, which includes the parents; tests that mean the authored angle read
    // localEulerAngles instead.
    static float Yaw(const engine::Transform& t) { return t.eulerAngles().y; }
};

TEST_F(CharacterEnemyTest, EveryRebuildPutsItBackAsItWasMadeReadyAndStill) {
    EnemyCharacter* enemy = MakeEnemy();
    EXPECT_EQ(enemy->StartPosition(), Vector3(1.5f, 0.02f, 0));
    EXPECT_EQ(enemy->StartAngleY(), 90.0f);
    // The model is authored at -90, which reads back as 270.
    EXPECT_EQ(enemy->StartVisualAngleY(), 270.0f);

    // Walked, turned, hidden by a restart...
    enemy->Activation();
    Frames(10);
    enemy->ChangeDirection();
    enemy->ActiveEnemyCollision(ObjectStatus::Disable);
    // ...and its module recycled into a left-facing storey.
    engine::GameObject* storey = scene->CreateGameObject("Storey");
    storey->transform().SetLocalScale({-1, 1, 1});
    // Passing false keeps the local values, so the storey's scale of -1 mirrors the module and
    // local x 1.5 becomes world x -1.5. The rebuild must restore local values; restoring world
    // ones would undo the mirroring.
    enemy->transform().parent()->SetParent(&storey->transform(), false);
    enemy->ObjectCreate();

    EXPECT_EQ(enemy->transform().localPosition(), Vector3(1.5f, 0.02f, 0));
    EXPECT_NEAR(enemy->transform().position().x, -1.5f, 1e-6f) << "mirrored with its storey";
    EXPECT_EQ(enemy->transform().localEulerAngles().y, 90.0f);
    EXPECT_EQ(enemy->VisualPosition()->localEulerAngles().y, 270.0f);
    EXPECT_TRUE(enemy->VisualPosition()->gameObject().activeSelf());
    EXPECT_TRUE(enemy->Collider()->IsEnabled());
    EXPECT_EQ(enemy->Body()->velocity, Vector3::Zero());
    EXPECT_FALSE(enemy->IsCanMove());
    EXPECT_TRUE(enemy->IsGrounded());
    EXPECT_EQ(State(*enemy), "Idle");
}

TEST_F(CharacterEnemyTest, ItWalksItsFacingFromActivationUntilDeactivationAndNeverFalls) {
    EnemyCharacter* enemy = MakeEnemy();
    enemy->ObjectCreate();
    Frames(1);
    enemy->Activation();
    EXPECT_EQ(State(*enemy), "Move");
    Frames(20);
    EXPECT_NEAR(enemy->Body()->velocity.x, 3.5f, 1e-5f);
    // A yaw of 90 faces +x, so twenty steps at 3.5 add to the starting x of 1.5.
    EXPECT_NEAR(enemy->transform().position().x, 1.5f + 3.5f * 20 * Step, 1e-3f);
    EXPECT_EQ(enemy->transform().position().y, 0.02f) << "no floor below, no fall";
    EXPECT_EQ(enemy->GravityValue(), 0.0f);
    enemy->Deactivation();
    EXPECT_EQ(State(*enemy), "Idle");
    // Checked at once, without a step in between: deactivation itself clears the speed, and the
    // frames that follow show no drift.
    EXPECT_EQ(enemy->Body()->velocity, Vector3::Zero());
    const Vector3 stopped = enemy->transform().position();
    Frames(10);
    EXPECT_EQ(enemy->transform().position(), stopped);
}

TEST_F(CharacterEnemyTest, TouchingThePlayerPostsOneHitAndTheEnemyVanishes) {
    PlayerProfile::Profile::Instance();
    Spawn("Ground");
    auto* player = SpawnComponent<PlayerCharacter>("Player");
    EnemyCharacter* enemy = MakeEnemy();
    enemy->ObjectCreate();
    Frames(1);
    // Something else passing through it changes nothing.
    auto* ball = scene->CreateGameObject("Ball");
    ball->AddComponent<engine::Rigidbody>();
    // The ball is a trigger with a body of its own, placed inside the enemy's box, so the contact
    // is real and is ignored only because the ball is not the player.
    ball->AddComponent<engine::SphereCollider>()->isTrigger = true;
    ball->transform().SetPosition({1.5f, 0.5f, 0});
    Frames(2);
    EXPECT_TRUE(PostsOf("HitEventData").empty());

    // Half a unit from the enemy, which still stands at x 1.5 because it has not been activated.
    player->Body()->SetPosition({1.0f, 0.15f, 0});
    Frames(1);
    ASSERT_EQ(PostsOf("HitEventData").size(), 1u);
    EXPECT_FALSE(enemy->VisualPosition()->gameObject().activeSelf());
    EXPECT_FALSE(enemy->Collider()->IsEnabled());
    EXPECT_FALSE(enemy->IsCanMove());
    // The storey's own deactivation after the hit finds it already gone.
    enemy->Deactivation();
    // Activating a hidden enemy must not bring it back: no animation plays, and the frames below
    // add no second hit although the player has not been moved away.
    enemy->Activation();
    EXPECT_EQ(AnimatorOf(*enemy)->CurrentStateName(), "") << "no animation while the model is hidden";
    Frames(20);
    EXPECT_EQ(PostsOf("HitEventData").size(), 1u);

    enemy->ObjectCreate();
    EXPECT_EQ(State(*enemy), "Idle") << "a rebuild shows the model first";
}

TEST_F(CharacterEnemyTest, TurningMirrorsBodyAndModelTogetherAndTwiceRestoresBoth) {
    EnemyCharacter* enemy = MakeEnemy();
    enemy->ChangeDirection();
    // Turning negates both angles: 90 becomes -90, read as 270, and the model's 270 becomes 90.
    // Their sum is a full turn before and after, so the model's world yaw stays 0.
    EXPECT_EQ(Yaw(enemy->transform()), 270.0f);
    EXPECT_EQ(enemy->VisualPosition()->localEulerAngles().y, 90.0f);
    // The whole figure is mirrored about z: its model keeps facing the camera.
    EXPECT_EQ(Yaw(*enemy->VisualPosition()), 0.0f);
    enemy->ChangeDirection();
    EXPECT_EQ(Yaw(enemy->transform()), 90.0f);
    EXPECT_EQ(enemy->VisualPosition()->localEulerAngles().y, 270.0f);
    // Turning alone must not set a standing enemy walking.
    EXPECT_EQ(enemy->SpeedMod(), 0.0f);
}

TEST_F(CharacterEnemyTest, WallsTurnItBackAndForthThroughTheRegistry) {
    // Made before the enemy so that it is there when the enemy registers. Without it, wall events
    // would find no character to turn.
    CharacterHashRegistor registor;
    Spawn("Walls");
    EnemyCharacter* enemy = MakeEnemy();
    enemy->ObjectCreate();
    Frames(1);
    enemy->Activation();
    // Started beyond the opposite ends, so the first sample replaces both.
    float lowest = 10, highest = -10;
    int turns = 0;
    float lastYaw = Yaw(enemy->transform());
    for (int i = 0; i < 500; ++i) {
        Frames(1);
        const float x = enemy->transform().position().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        // Compares yaw between steps, so a character turned twice within one step would not be
        // counted.
        if (Yaw(enemy->transform()) != lastYaw) ++turns;
        lastYaw = Yaw(enemy->transform());
    }
    EXPECT_GE(turns, 4);
    // The outer limits of 4.3 show that it never walks through a wall. The inner ones of 3 show
    // that it crosses the room, which an enemy flipping on the spot at x 1.5 would not do.
    EXPECT_GT(lowest, -3.9f - 0.3f - 0.1f);
    EXPECT_LT(highest, 3.9f + 0.3f + 0.1f);
    EXPECT_LT(lowest, -3.0f);
    EXPECT_GT(highest, 3.0f);
}

TEST_F(CharacterEnemyTest, TheRegistryTurnsOnlyLiveRegisteredCharacters) {
    CharacterHashRegistor registor;
    EnemyCharacter* enemy = MakeEnemy();
    EnemyCharacter* other = MakeEnemy();
    // Registration happens when the characters start, which takes a frame; the count is read after
    // it.
    Frames(1);
    EXPECT_EQ(registor.Count(), 2);
    const int hash = enemy->gameObject().GetInstanceID();
    EXPECT_EQ(registor.Find(hash), enemy);

    Post(WallEventData(hash + 100000));  // a cannon ball, or anything else unregistered
    EXPECT_EQ(Yaw(enemy->transform()), 90.0f);
    Post(WallEventData(hash));
    EXPECT_EQ(Yaw(enemy->transform()), 270.0f);
    EXPECT_EQ(Yaw(other->transform()), 90.0f);

    // The ID is saved first, because the object can no longer be asked once it is destroyed.
    // Destroying the module's root takes the enemy with it, and a late wall event for that ID must
    // then do nothing.
    const int gone = other->gameObject().GetInstanceID();
    scene->DestroyImmediate(&other->gameObject().transform().parent()->gameObject());
    Post(WallEventData(gone));
    EXPECT_EQ(registor.Find(gone), nullptr);
}

TEST_F(CharacterEnemyTest, BootMakesTheRegistryBeforeAnyCharacterStartsWhateverTheirOrder) {
    auto& factories = GameCore::BootFactories::Current();
    // With no level handler, the registry is the one object boot creates, which is why the count
    // below is 1 and it sits at index 0.
    factories.levelHandler = {};
    factories.characterHashRegistor = &BootCharacterHashRegistor;
    std::vector<Character*> characters;
    characters.push_back(MakeEnemy());
    PlayerProfile::Profile::Instance();
    characters.push_back(SpawnComponent<PlayerCharacter>("Player"));
    characters.push_back(MakeEnemy());
    // The characters already exist but have not had a frame yet. Boot runs here, and the frame
    // below starts them with the registry in place.
    scene->RunBootEntry(&GameCore::GameStartHandler::InitializeGame);
    ASSERT_EQ(GameCore::ProcessLifetime::Count(), 1);
    auto* registor = dynamic_cast<CharacterHashRegistor*>(GameCore::ProcessLifetime::At(0));
    ASSERT_NE(registor, nullptr);
    Frames(1);
    EXPECT_EQ(registor->Count(), 3);
    for (Character* c : characters) {
        // Enemies and the player are authored differently, so the test asks only that the yaw
        // changes and not for a given angle.
        const float before = Yaw(c->transform());
        Post(WallEventData(c->gameObject().GetInstanceID()));
        EXPECT_NE(Yaw(c->transform()), before);
    }
}

} // namespace
