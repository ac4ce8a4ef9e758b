/*
 * Plays whole stretches of the player's life, such as start, jump, climb, hit, restart and portal,
 * by posting records and stepping frames. Each record reaches the player through the event bus and
 * changes its body, model and animator at once or after a delay. The tests read those back,
 * together with the log of posted records that the base fixture keeps. Most begin with StartRun,
 * since the model and its animator exist only after the fade record. A mark taken from the log's
 * size limits a check to what was posted afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "game/character/CharacterAnimationHandler.h"
#include "game/character/CharacterHashRegistor.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/EventCatalogue.h"
#include "game/core/links/SpawnPointLink.h"
#include "tests/game/CharacterTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using namespace Quorvane::GameCharacter;
using engine::Vector3;

namespace {

class CharacterPlayerTest : public chartest::GameFixture {
protected:
    // Order matters: the content is written before anything is created that could load it, and the
    // ground exists before the player. The single frame at the end lets the player start, so its
    // announcement and subscriptions are done when a test begins.
    void SetUp() override {
        GameFixture::SetUp();
        WritePlayerContent();
        // The profile is made at boot, before any scene component starts.
        PlayerProfile::Profile::Instance();
        Spawn("Ground");
        player = SpawnComponent<PlayerCharacter>("Player");
        Frames(1);
    }

    engine::Rigidbody& Body() const { return *player->Body(); }
    engine::Transform& Visual() const { return *player->VisualPosition(); }
    // The cast is unchecked and relies on the player using a CharacterAnimationHandler. The result
    // is null while no model is dressed.
    engine::Animator* Animator() const {
        return static_cast<CharacterAnimationHandler*>(player->AnimationHandler())->Animator();
    }
    // Gives an empty name without a controller, so a state check then fails as a plain mismatch
    // instead of dereferencing null.
    std::string State() const { return Animator() ? Animator()->CurrentStateName() : std::string(); }
    // Looks at direct children only and takes the first with that name. Most tests dereference the
    // result immediately, so renaming an effect object would crash them rather than fail an
    // expectation.
    engine::ParticleSystem* FindEffect(const char* child) const {
        for (engine::Transform* t : player->transform().children())
            if (t->gameObject().name() == child) return t->gameObject().GetComponent<engine::ParticleSystem>();
        return nullptr;
    }
    // A dressed, running player, some frames into its run.
    void StartRun() {
        // The fade record dresses the model, the start record sets it running. The order is needed
        // because the run animation plays on the controller that dressing brings.
        Post(StartGameFadeScreenEventData{});
        Post(StartGameEventData{});
        Frames(3);
    }
    // Counts over the whole log of the test, not from a mark, so sounds made by earlier steps are
    // included.
    int SoundCount(const char* sound) const {
        int n = 0;
        for (const auto& p : PostsOf("PlayerSoundEffectsEventData"))
            if (p.fields["soundEffects"] == sound) ++n;
        return n;
    }

    PlayerCharacter* player = nullptr;
};

// Asks the bus for the listeners of one record type and looks for the owner's hash among them. A
// null list means the bus holds none for that type and counts as not listening.
template <class T>
bool Listens(int hash) {
    const auto* list = EventBus::Instance().FindListeners(typeid(T));
    if (!list) return false;
    return std::any_of(list->begin(), list->end(), [hash](const auto& l) { return l->CheckListnerByHash(hash); });
}

// Two different ids are in play: the announcement carries the game object's id, while the
// listeners are registered under the component's own id.
TEST_F(CharacterPlayerTest, AnnouncesItselfThenListensToItsNineRecords) {
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.front().type, "CharacterRegistorEventData");
    EXPECT_EQ(posts.front().fields["hash"], player->gameObject().GetInstanceID());
    const int hash = player->GetInstanceID();
    EXPECT_TRUE(Listens<StartGameEventData>(hash));
    EXPECT_TRUE(Listens<RestartEventData>(hash));
    EXPECT_TRUE(Listens<HitEventData>(hash));
    EXPECT_TRUE(Listens<TapEventData>(hash));
    EXPECT_TRUE(Listens<StairEventData>(hash));
    EXPECT_TRUE(Listens<MoveLevelEventData>(hash));
    EXPECT_TRUE(Listens<ForcePortalEventData>(hash));
    EXPECT_TRUE(Listens<PlayerStopMoveEventData>(hash));
    EXPECT_TRUE(Listens<StartGameFadeScreenEventData>(hash));
    // After the profile, which boot made first.
    const auto& fade = *EventBus::Instance().FindListeners(typeid(StartGameFadeScreenEventData));
    EXPECT_TRUE(fade.back()->CheckListnerByHash(hash));
}

TEST_F(CharacterPlayerTest, SpawnPointPlacementFacesTheWayEveryRunStarts) {
    engine::GameObject* spawn = scene->CreateGameObject("Spawn");
    spawn->AddComponent<Links::SpawnPointLink>();
    spawn->transform().SetPosition({1, 2, 3});
    // The spawn keeps its default rotation and the player starts at yaw 90, so the expected 270
    // can come from neither of them.
    player->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    player->SetPlayerTransform(spawn->transform());
    EXPECT_EQ(Body().position(), Vector3(1, 2, 3));
    EXPECT_EQ(Body().rotation().EulerAngles(), Vector3(0, 270, 0));
}

TEST_F(CharacterPlayerTest, EveryGameStartDressesAFreshCopyOfTheChosenCharacter) {
    PlayerProfile::Profile::Instance().SetLastCharacterIndex(1);
    // Leaves a push behind from before the game, which the start has to clear. The mod check below
    // would read 0.8 otherwise.
    Post(ForcePortalEventData(0.8f));
    Post(StartGameFadeScreenEventData{});
    ASSERT_EQ(Visual().childCount(), 1);
    engine::GameObject* first = &Visual().GetChild(0)->gameObject();
    EXPECT_EQ(first->name(), "SkinB");
    EXPECT_EQ(first->GetComponentInChildren<engine::MeshRenderer>()->material.texture, "TextureSkinB");
    EXPECT_EQ(Animator(), first->GetComponent<engine::Animator>());
    EXPECT_EQ(player->CurrentDirection(), 270.0f);
    EXPECT_EQ(player->SpeedMod(), 0.0f);
    EXPECT_EQ(analytics->Events().back(), "player_select_character_Mage");

    // The same character again: a new copy, the old one gone by the end of the frame.
    Post(StartGameFadeScreenEventData{});
    // The old copy is only marked for destruction, so both hang below the visual until the frame
    // ends and the new one is the second child.
    EXPECT_EQ(Visual().childCount(), 2);
    engine::GameObject* second = &Visual().GetChild(1)->gameObject();
    Frames(1);
    ASSERT_EQ(Visual().childCount(), 1);
    EXPECT_EQ(&Visual().GetChild(0)->gameObject(), second);
    EXPECT_EQ(Animator(), second->GetComponent<engine::Animator>());

    // After a death the model comes back with the next game.
    Post(HitEventData{});
    // A death hides the parent of the model copy, so dressing a new copy is not enough: the start
    // must switch the parent on again.
    EXPECT_FALSE(Visual().gameObject().activeSelf());
    Post(StartGameFadeScreenEventData{});
    EXPECT_TRUE(Visual().gameObject().activeSelf());
}

TEST_F(CharacterPlayerTest, TheStartSignalRunsThePlayerAndArmsTheInterface) {
    Post(StartGameFadeScreenEventData{});
    // Sequence lists the named record types posted from this index on, each joined with its
    // status, so both the order and the values are compared.
    const std::size_t mark = posts.size();
    Post(StartGameEventData{});
    EXPECT_EQ(Sequence({"SettingButtonInteractiveEventData", "InputAreaActivityEventData"}, mark),
              (std::vector<std::string>{"SettingButtonInteractiveEventData:Enable", "InputAreaActivityEventData:Enable"}));
    EXPECT_TRUE(player->IsCanMove());
    EXPECT_TRUE(player->IsGrounded());
    EXPECT_EQ(State(), "Run");
    Frames(5);
    // No push is active, so this is the plain speed of 3.5 towards -x.
    EXPECT_NEAR(Body().velocity.x, -3.5f, 1e-5f);
    EXPECT_EQ(Body().velocity.y, 0.0f);
    EXPECT_NEAR(Body().position().y, 0.15f, 1e-6f) << "standing on the floor";
}

TEST_F(CharacterPlayerTest, AJumpRisesAboutThreeQuartersOfTheSpeedAndLandsWithDustAndASound) {
    StartRun();
    EXPECT_EQ(SoundCount("Jump"), 0) << "the run's first landing makes neither";
    Post(TapEventData{});
    // The launch value is set by the tap itself, before any physics step: 4 times the speed of
    // 3.5.
    EXPECT_EQ(player->GravityValue(), 14.0f);
    EXPECT_FALSE(player->IsGrounded());
    EXPECT_TRUE(player->IsJump());
    EXPECT_EQ(State(), "Jump");
    Frames(1);
    // Gravity lowers the value at each step, so a second tap that took effect would show by
    // putting it back to 14.
    const float launched = player->GravityValue();
    Post(TapEventData{});
    EXPECT_EQ(player->GravityValue(), launched) << "no second jump in the air";

    float peak = 0.0f;
    int frames = 0;
    // The limit of 200 frames, 4 seconds, ends the loop if the player never lands.
    while (!player->IsGrounded() && frames < 200) {
        Frames(1);
        ++frames;
        peak = std::max(peak, Body().position().y);
        // One frame already ran before the loop, so this is the eighth: 8 x 0.02 = 0.16 s, just
        // past the 0.15 s.
        if (frames == 7) {
            EXPECT_FALSE(player->IsJump()) << "0.15 s after take-off";
            EXPECT_TRUE(player->IsCanPlayJumpFX());
        }
    }
    // Launch is 4 x speed and gravity 10.5 x speed, so the height v² / 2g comes to 16/21 x speed:
    // 196 / 73.5, about 2.67. The tolerance covers the error of stepping. The rise takes 14 /
    // 36.75 = 0.38 s, and the fall is a little longer because its speed is capped at 10.
    EXPECT_NEAR(peak - 0.15f, 16.0f / 21.0f * 3.5f, 0.2f);
    EXPECT_NEAR(frames * Step, 0.78, 0.08) << "about 0.38 s up and 0.4 down";
    // Touching the floor counts as ground at once; the probe's check in the next step marks the landing.
    Frames(1);
    EXPECT_TRUE(player->IsGrounded());
    // The landing may be noticed anywhere between resting height, 0.15, and the probe's reach of
    // 0.2.
    EXPECT_GE(Body().position().y, 0.15f - 1e-5f);
    EXPECT_LE(Body().position().y, 0.2f + 1e-5f);
    EXPECT_EQ(SoundCount("Jump"), 1);
    EXPECT_TRUE(FindEffect("JumpFX")->isPlaying());
    // The landing uses up the flag, which is why the ten further frames on the ground bring no
    // second sound.
    EXPECT_FALSE(player->IsCanPlayJumpFX());
    Frames(10);
    EXPECT_EQ(SoundCount("Jump"), 1) << "one landing, one sound";
}

TEST_F(CharacterPlayerTest, InTheAirOnlyAFreshCollisionLetsATapJump) {
    StartRun();
    Post(TapEventData{});
    Frames(12);
    ASSERT_FALSE(player->IsGrounded());
    Post(TapEventData{});
    EXPECT_LT(player->GravityValue(), 14.0f);
    // The collision is handed in directly and is empty, so the permission to jump comes from the
    // call alone and not from what was hit.
    player->OnCollisionEnter(engine::Collision{});
    Post(TapEventData{});
    EXPECT_EQ(player->GravityValue(), 14.0f);
}

TEST_F(CharacterPlayerTest, AClimbSnapsOntoTheStairTurnsRoundAndHangsStillUntilTheStairIsLeft) {
    StartRun();
    const Vector3 before = Body().position();
    const std::size_t mark = posts.size();
    Post(StairEventData(2.5f, ObjectStatus::Enable));
    EXPECT_EQ(Sequence({"SettingButtonInteractiveEventData"}, mark),
              (std::vector<std::string>{"SettingButtonInteractiveEventData:Disable"}));
    // Only x is taken from the record, while height and depth stay where the run left them.
    EXPECT_EQ(Body().position(), Vector3(2.5f, before.y, before.z));
    EXPECT_EQ(Body().velocity, Vector3::Zero());
    EXPECT_EQ(Body().rotation().EulerAngles().y, 90.0f);
    EXPECT_FALSE(player->IsCanMove());
    EXPECT_FALSE(player->IsGrounded());
    EXPECT_TRUE(player->IsMoveOnStair());
    EXPECT_EQ(State(), "Climb");
    // The model faces the stair, world yaw 180, whichever way the body came.
    EXPECT_EQ(Visual().rotation().EulerAngles().y, 180.0f);
    Frames(20);
    // Being unable to move also switches off the character's own gravity, so nothing is left to
    // pull the body down.
    EXPECT_EQ(Body().position(), Vector3(2.5f, before.y, before.z)) << "no engine gravity";

    Post(StairEventData(2.5f, ObjectStatus::Disable));
    EXPECT_EQ(Body().velocity, Vector3(0, -5.9f, 0));
    EXPECT_EQ(State(), "Idle");
    // Set by leaving the stair itself, as no frame has run since and no probe could have found a
    // floor.
    EXPECT_TRUE(player->IsGrounded());
    EXPECT_FALSE(player->IsCanMove()) << "until the storey has arrived";
    EXPECT_EQ(Visual().localEulerAngles().y, 0.0f);
}

TEST_F(CharacterPlayerTest, TheSettingsButtonReturnsThreeQuartersOfARealSecondAfterTheStairEvenPausedOrDead) {
    StartRun();
    Post(StairEventData(3.0f, ObjectStatus::Enable));
    Post(StairEventData(3.0f, ObjectStatus::Disable));
    // The delay runs on real time, so it goes on while the time scale is zero. At 0.02 s a frame,
    // 37 frames make 0.74 s and the 38th gives 0.76 s, the first past 0.75.
    const double leftAt = engine::Time::realtimeSinceStartup;
    Post(HitEventData{});
    engine::Time::timeScale = 0.0f;
    // Taken after the hit because the hit posts a Disable for the same button, which would
    // otherwise be in the sequence.
    const std::size_t mark = posts.size();
    Frames(37);
    EXPECT_LT(engine::Time::realtimeSinceStartup, leftAt + 0.75);
    EXPECT_TRUE(Sequence({"SettingButtonInteractiveEventData"}, mark).empty());
    Frames(1);
    EXPECT_EQ(Sequence({"SettingButtonInteractiveEventData"}, mark),
              (std::vector<std::string>{"SettingButtonInteractiveEventData:Enable"}));
    // The time scale is global, so it is put back before the test ends.
    engine::Time::timeScale = 1.0f;
}

TEST_F(CharacterPlayerTest, TwoClimbsFaceOppositeWaysWhateverTheWallsDidBetween) {
    StartRun();
    CharacterHashRegistor registor;
    // The player announced itself in SetUp, before this registor existed, so it is entered by
    // hand. Wall records name their target by game object id and reach the player through this
    // entry.
    registor.AddCharacterInHashRegistor({player->gameObject().GetInstanceID(), player});
    Post(StairEventData(3.0f, ObjectStatus::Enable));
    EXPECT_EQ(Body().rotation().EulerAngles().y, 90.0f);
    Post(StairEventData(3.0f, ObjectStatus::Disable));
    // Three turns take the yaw from 90 to 270, 90 and 270. An odd number is needed: the next climb
    // would then face 90 if it merely reversed the current facing.
    for (int wall = 0; wall < 3; ++wall) Post(WallEventData(player->gameObject().GetInstanceID()));
    EXPECT_EQ(Body().rotation().EulerAngles().y, 270.0f);
    Post(StairEventData(-3.0f, ObjectStatus::Enable));
    EXPECT_EQ(Body().rotation().EulerAngles().y, 270.0f) << "the climb's own alternation, not the walls'";
    Post(StairEventData(-3.0f, ObjectStatus::Disable));
    Post(StairEventData(3.0f, ObjectStatus::Enable));
    EXPECT_EQ(Body().rotation().EulerAngles().y, 90.0f);
}

TEST_F(CharacterPlayerTest, ArrivingTheStoreyRunsOnAPointOneSecondAfterItSettled) {
    StartRun();
    Post(StairEventData(3.0f, ObjectStatus::Enable));
    Post(StairEventData(3.0f, ObjectStatus::Disable));
    Post(MoveLevelEventData(ObjectStatus::Enable, 0));
    Frames(10);
    EXPECT_TRUE(PostsOf("StartLevelEventData").empty()) << "a move starting is no arrival";
    Post(MoveLevelEventData(ObjectStatus::Disable, 4711));
    const double settled = engine::Time::time;
    // Four frames are 0.08 s and the fifth completes 0.1 s. The delay counts from the record with
    // status Disable, which marks the end of the storey's move.
    Frames(4);
    EXPECT_FALSE(player->IsCanMove());
    Frames(1);
    auto started = PostsOf("StartLevelEventData");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NEAR(started[0].time - settled, 0.1, 1e-6);
    EXPECT_TRUE(player->IsCanMove());
    EXPECT_EQ(State(), "Run");
    // The run has been allowed in this frame but has not moved the body yet, so it still stands at
    // the stair's x.
    EXPECT_EQ(Body().position().x, 3.0f);
    EXPECT_NEAR(Body().position().y, 0.15f, 1e-6f);
}

TEST_F(CharacterPlayerTest, ALandingAfterAClimbTakenMidJumpRaisesDustWithoutASound) {
    StartRun();
    Post(TapEventData{});
    Frames(10);  // 0.2 s up: the dust is armed
    ASSERT_TRUE(player->IsCanPlayJumpFX());
    Post(StairEventData(3.0f, ObjectStatus::Enable));
    Post(StairEventData(3.0f, ObjectStatus::Disable));
    Post(MoveLevelEventData(ObjectStatus::Disable, 1));
    // Five frames pass until the run is allowed again, and the other two leave time for the first
    // ground check, which counts as the landing.
    Frames(7);
    EXPECT_TRUE(FindEffect("JumpFX")->isPlaying()) << "at the first step on the new storey";
    EXPECT_FALSE(player->IsMoveOnStair());
    EXPECT_EQ(SoundCount("Jump"), 0);

    // On foot, neither.
    FindEffect("JumpFX")->Stop();
    // The effect was stopped just before, so if it plays again it was started by this second
    // climb. No jump came first, so the dust is not armed.
    Post(StairEventData(-3.0f, ObjectStatus::Enable));
    Post(StairEventData(-3.0f, ObjectStatus::Disable));
    Post(MoveLevelEventData(ObjectStatus::Disable, 2));
    Frames(10);
    EXPECT_FALSE(FindEffect("JumpFX")->isPlaying());
    EXPECT_EQ(SoundCount("Jump"), 0);
}

TEST_F(CharacterPlayerTest, AHitKillsAtOnceAndOpensTheDefeatPanelExactlyOneSecondLater) {
    StartRun();
    const Vector3 where = Body().position();
    // The sequences below therefore cover only what the death itself posts, without the records of
    // the run's start.
    const std::size_t mark = posts.size();
    Post(HitEventData{});
    const double hitAt = engine::Time::time;
    const long long hitFrame = engine::Time::frameCount;
    EXPECT_FALSE(Visual().gameObject().activeSelf());
    EXPECT_FALSE(player->IsCanMove());
    EXPECT_EQ(Body().velocity, Vector3::Zero());
    EXPECT_TRUE(FindEffect("DeadFX")->isPlaying());
    const std::vector<std::string> kinds{"PlayerSoundEffectsEventData", "SettingButtonInteractiveEventData",
                                         "DefeatPanelEventData", "InputAreaActivityEventData"};
    EXPECT_EQ(Sequence(kinds, mark), (std::vector<std::string>{"PlayerSoundEffectsEventData:DeadPlayer",
                                                               "SettingButtonInteractiveEventData:Disable"}));
    // One second is 50 frames of 0.02 s, so the panel must still be absent after 49 and there
    // after one more.
    Frames(49);
    EXPECT_TRUE(PostsOf("DefeatPanelEventData").empty());
    Frames(1);
    auto defeat = PostsOf("DefeatPanelEventData");
    ASSERT_EQ(defeat.size(), 1u);
    EXPECT_NEAR(defeat[0].time - hitAt, 1.0, 1e-6);
    EXPECT_EQ(defeat[0].frame - hitFrame, 50);
    EXPECT_EQ(Sequence(kinds, mark).back(), "InputAreaActivityEventData:Disable");
    EXPECT_EQ(PostsOf("InputAreaActivityEventData").back().frame, defeat[0].frame) << "with the panel, not the hit";
    // The velocity was zeroed and movement is off, so the body neither slides nor falls during the
    // whole second.
    EXPECT_EQ(Body().position(), where) << "the body hangs where it died";
}

// Each hit starts its own one-second delay and does not replace the one running. The hits are 25
// frames apart, so the panels are too, and the last 60 frames outlast the second delay.
TEST_F(CharacterPlayerTest, ASecondHitWhileDeadDiesAgainWithASecondPanel) {
    StartRun();
    Post(HitEventData{});
    Frames(25);
    Post(HitEventData{});
    Frames(60);
    EXPECT_EQ(SoundCount("DeadPlayer"), 2);
    auto defeat = PostsOf("DefeatPanelEventData");
    ASSERT_EQ(defeat.size(), 2u);
    EXPECT_EQ(defeat[1].frame - defeat[0].frame, 25);
}

TEST_F(CharacterPlayerTest, ARestartRevivesWhereItDiedOnTheFloorAndRunsAfterSixTenths) {
    StartRun();
    Frames(20);
    Post(HitEventData{});
    Frames(60);
    const Vector3 died = Body().position();
    // Lifts the body well off the floor, so the height after the restart has to come from the
    // restart and not from where it died.
    Body().SetPosition({died.x, 1.0f, died.z});
    const std::size_t mark = posts.size();
    Post(RestartEventData{});
    const long long restartFrame = engine::Time::frameCount;
    EXPECT_TRUE(Visual().gameObject().activeSelf());
    EXPECT_EQ(Body().position(), Vector3(died.x, 0.1f, died.z));
    EXPECT_EQ(Body().rotation().EulerAngles().y, 270.0f);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(Sequence({"SettingButtonInteractiveEventData", "InputAreaActivityEventData"}, mark),
              (std::vector<std::string>{"SettingButtonInteractiveEventData:Enable", "InputAreaActivityEventData:Enable"}));
    // Sound and effect come 5 frames, 0.1 s, after the record. The next 24 frames reach 0.58 s and
    // one more completes the 0.6 s before the run.
    Frames(5);
    ASSERT_EQ(SoundCount("ResetPlayer"), 1);
    EXPECT_EQ(PostsOf("PlayerSoundEffectsEventData").back().frame - restartFrame, 5);
    EXPECT_TRUE(FindEffect("ResetFX")->isPlaying());
    Frames(24);
    EXPECT_FALSE(player->IsCanMove());
    Frames(1);
    EXPECT_TRUE(player->IsCanMove());
    EXPECT_EQ(State(), "Run");
    Frames(5);
    // The restart put the body at 0.1, which is 0.05 below its resting height, so the physics has
    // to lift it out of the floor.
    EXPECT_NEAR(Body().position().y, 0.15f, 1e-5f) << "pushed up onto the floor";
    EXPECT_FALSE(FindEffect("JumpFX")->isPlaying()) << "a revival is no landing";
}

TEST_F(CharacterPlayerTest, TheStopRecordHaltsTheRunOnTheSpot) {
    StartRun();
    Post(PlayerStopMoveEventData{});
    EXPECT_FALSE(player->IsCanMove());
    EXPECT_EQ(Body().velocity, Vector3::Zero());
    const Vector3 at = Body().position();
    Frames(10);
    EXPECT_EQ(Body().position(), at);
}

TEST_F(CharacterPlayerTest, APortalsPushKeepsItsWorldDirectionThroughAWallTurn) {
    StartRun();
    CharacterHashRegistor registor;
    registor.AddCharacterInHashRegistor({player->gameObject().GetInstanceID(), player});
    Post(ForcePortalEventData(0.8f));
    Frames(1);
    // Running towards -x, the push adds to the speed: 3.5 + 0.8 = 4.3.
    EXPECT_NEAR(Body().velocity.x, -4.3f, 1e-5f);
    Post(WallEventData(player->gameObject().GetInstanceID()));
    Frames(1);
    EXPECT_EQ(player->SpeedMod(), -0.8f);
    // The turn negates the mod, so the player now runs against the push at 3.5 - 0.8 = 2.7 towards
    // +x.
    EXPECT_NEAR(Body().velocity.x, 2.7f, 1e-5f);
    // A record of zero replaces the push instead of adding to it, which brings back the plain
    // speed in the new direction.
    Post(ForcePortalEventData(0.0f));
    Frames(1);
    EXPECT_NEAR(Body().velocity.x, 3.5f, 1e-5f);
}

// Derives from the base fixture directly, because the other fixture's SetUp would create the
// profile and player while the skins record is still there.
class CharacterPlayerWithoutSkinsTest : public chartest::GameFixture {};

TEST_F(CharacterPlayerWithoutSkinsTest, RunsUndressedAndSaysWhy) {
    WritePlayerContent();
    // Removed before the profile and the player are created, so neither can have loaded it.
    std::filesystem::remove(root / "records/PlayerSkinsData.json");
    PlayerProfile::Profile::Instance();
    Spawn("Ground");
    auto* player = SpawnComponent<PlayerCharacter>("Player");
    // Checked before the first frame: the one log line is already written once the player is
    // spawned, and it names the record.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("PlayerSkinsData"), std::string::npos) << logLines[0];
    Frames(1);
    Post(StartGameFadeScreenEventData{});
    Post(StartGameEventData{});
    Frames(3);
    // There is no model to dress, yet both start records are still handled and the body runs at
    // its normal speed.
    EXPECT_EQ(player->VisualPosition()->childCount(), 0);
    EXPECT_NEAR(player->Body()->velocity.x, -3.5f, 1e-5f);
}

} // namespace
