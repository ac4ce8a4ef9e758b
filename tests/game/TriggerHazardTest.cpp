/*
 * Spawns spikes, bombs, walls, cannon balls and crates from JSON templates, brings bodies or the
 * player into them and checks the records that reach the event bus. SetUp writes the templates,
 * and each test spawns just the ones it needs. Moves go through Place and PlacePlayer, which also
 * run one frame, because a contact is noticed in a physics step and not by the move itself. Where
 * the order of records matters, a test notes posts.size() before the move and compares only what
 * follows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Random.h"
#include "game/character/CharacterHashRegistor.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/EventCatalogue.h"
#include "game/hazards/BombTrigger.h"
#include "game/hazards/BoxTrigger.h"
#include "game/hazards/CannonProjectile.h"
#include "game/hazards/HitTrigger.h"
#include "game/hazards/WallTrigger.h"
#include "tests/game/TriggerTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;
using engine::Vector3;

namespace {

class TriggerHazardTest : public chartest::TriggerFixture {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        // The volume covers x 0.7 to 1.3 and y 0 to 0.5, so a body placed at (1, 0.25) sits well
        // inside it. Bomb uses the same x, so the two are not meant to be spawned together.
        WriteTemplate("Spike", R"({"name":"Spike","position":[1,0.25,0],
            "components":[{"type":"BoxCollider","fields":{"size":[0.6,0.5,1]}},{"type":"HitTrigger"}],
            "children":[{"name":"Visual","components":[{"type":"VisualLink"}]}]})");
        WriteTemplate("Bomb", R"({"name":"Bomb","position":[1,0.3,0],
            "components":[{"type":"BoxCollider","fields":{"size":[0.6,0.6,1]}},{"type":"BombTrigger","fields":{"_explosionProjectile":"Explosion"}}],
            "children":[{"name":"Visual","components":[{"type":"VisualLink"}]},
              {"name":"Explosion","components":[{"type":"ParticleSystem","fields":{"duration":0.8,"loop":false,"playOnAwake":false}}]}]})");
        WriteTemplate("Wall", R"({"name":"Wall","position":[2,2,0],
            "components":[{"type":"BoxCollider","fields":{"size":[0.4,4,2]}},{"type":"WallTrigger"}]})");
        // Authored far from the other volumes, so the ball touches nothing until a test moves it.
        WriteTemplate("Ball", R"({"name":"Ball","position":[99,99,99],"components":[
              {"type":"SphereCollider","fields":{"isTrigger":true,"radius":0.2}},{"type":"Rigidbody"},
              {"type":"CannonProjectile","fields":{"_visualProjectile":"Visual","_explosionProjectile":"Burst","_timer":0.6,"_force":3}}],
            "children":[{"name":"Visual"},{"name":"Burst","components":[{"type":"ParticleSystem","fields":{"duration":0.6,"loop":false,"playOnAwake":false}}]}]})");
        // The spike is a child at y = -0.2. A crate stands at y = 0.45 and holds the trap at local
        // zero, so the spike's centre comes to 0.25 and its base to 0, level with the crate's own
        // base.
        WriteTemplate("BoxSpike", R"({"name":"BoxSpike","children":[{"name":"Spike","position":[0,-0.2,0],
            "components":[{"type":"BoxCollider","fields":{"size":[0.5,0.5,1]}},{"type":"HitTrigger"}]}]})");
    }

    // A crate at x = 1.2 with the given chances and traps.
    BoxTrigger* MakeBox(float coin, float trap, const std::string& traps = R"(["BoxSpike"])") {
        // Gives each box its own names, such as Box3 and Box3Settings, so a later box never picks
        // up the chances or traps of an earlier one.
        static int n = 0;
        const std::string name = "Box" + std::to_string(++n);
        WriteRecord(name + "Settings", R"({"type":"BoxSettingData","fields":{"_coinChance":)" + std::to_string(coin) +
                                           R"(,"_trapChance":)" + std::to_string(trap) + "}}");
        WriteTemplate(name, R"({"name":"Crate","position":[1.2,0.45,0],"components":[
              {"type":"BoxCollider","fields":{"size":[0.9,0.9,1]}},
              {"type":"BoxTrigger","fields":{"_data":")" + name + R"(Settings","_traps":)" + traps + R"(}}],
            "children":[{"name":"Visual","components":[{"type":"VisualLink"}]},
              {"name":"Splinters","components":[{"type":"ParticleSystem","fields":{"duration":0.7,"loop":false,"playOnAwake":false}},{"type":"BoxDestroyFX"}]}]})");
        auto* box = SpawnComponent<BoxTrigger>(name);
        Frames(1);
        return box;
    }
    // Keeps only the three kinds of record that a breaking box is checked for, in posting order,
    // so records of other kinds don't upset an exact comparison.
    std::vector<std::string> BoxRecords(std::size_t from) const {
        return Sequence({"WallEventData", "PlayerSoundEffectsEventData", "CoinEventData"}, from);
    }
    std::string PlayerHash() const { return std::to_string(player->gameObject().GetInstanceID()); }
};

TEST_F(TriggerHazardTest, AHitVolumeKillsWhateverEntersItAndStaysArmed) {
    auto* spike = SpawnComponent<HitTrigger>("Spike");
    engine::GameObject* ghost = MakeBody("Ghost", true);
    Place(ghost, {1, 0.25f, 0});
    EXPECT_EQ(PostsOf("HitEventData").size(), 1u) << "balls and enemies set it off too";
    EXPECT_FALSE(spike->TriggerVisual()->activeSelf());
    EXPECT_TRUE(spike->TriggerCollider()->IsEnabled());
    // A hit is posted on entry, so the body must leave, and a frame must see it gone, before it
    // can set the spike off again.
    Place(ghost, {0, 20, 0});
    Place(ghost, {1, 0.25f, 0});
    EXPECT_EQ(PostsOf("HitEventData").size(), 2u);
}

TEST_F(TriggerHazardTest, ABombGoesOffForThePlayerOnly) {
    auto* bomb = SpawnComponent<BombTrigger>("Bomb");
    // One body is marked to be ignored and the other is plain, so the bomb has to single out the
    // player and not merely skip ignorable objects.
    Place(MakeBody("Ghost", true), {1, 0.3f, 0});
    Place(MakeBody("Crate", false), {1, 0.3f, 0});
    EXPECT_TRUE(PostsOf("HitEventData").empty());
    EXPECT_TRUE(bomb->TriggerVisual()->activeSelf());

    const std::size_t mark = posts.size();
    PlacePlayer({1, 0.15f, 0});
    EXPECT_EQ(Sequence({"HitEventData", "GameSoundEffectsEventData"}, mark),
              (std::vector<std::string>{"HitEventData", "GameSoundEffectsEventData:Explosion_1"}));
    EXPECT_FALSE(bomb->TriggerVisual()->activeSelf());
    EXPECT_FALSE(bomb->TriggerCollider()->IsEnabled());
    EXPECT_TRUE(bomb->Explosion()->isPlaying());
}

TEST_F(TriggerHazardTest, AWallNamesWhatRanIntoItAndBurstsCannonBalls) {
    Spawn("Wall");
    const std::size_t mark = posts.size();
    // The wall is 0.4 wide around x = 2, so its near face is at 1.8. The player's position stays
    // outside and only the side of the body reaches in.
    PlacePlayer({1.7f, 0.15f, 0});
    EXPECT_EQ(Sequence({"WallEventData"}, mark), (std::vector<std::string>{"WallEventData:" + PlayerHash()}));

    auto* ball = SpawnComponent<CannonProjectile>("Ball");
    Frames(1);
    Place(&ball->gameObject(), {2, 1.5f, 0});
    EXPECT_FALSE(ball->Collider()->IsEnabled());
    EXPECT_FALSE(ball->VisualProjectile()->activeSelf());
    EXPECT_TRUE(ball->Explosion()->isPlaying());
    // The player's contact has already posted a wall record, so only the last one is the ball's.
    EXPECT_EQ(PostsOf("WallEventData").back().fields["objectHash"], ball->gameObject().GetInstanceID());
    EXPECT_TRUE(PostsOf("HitEventData").empty()) << "a ball bursting on a wall harms nobody";
}

TEST_F(TriggerHazardTest, ABoxTurnsWhatBreaksItInTheSameStepAndRollsForItsCoin) {
    GameCharacter::CharacterHashRegistor registor;
    // The wall record carries an id and no character, so the id is paired with the player before
    // anything can break the box.
    registor.AddCharacterInHashRegistor({player->gameObject().GetInstanceID(), player});
    // Both chances are certain, so the missing trap further down shows that a coin rules a trap
    // out.
    BoxTrigger* box = MakeBox(1.0f, 1.0f);
    // Yaw 90 faces the player along +x, towards the crate's near side at 1.2 - 0.45 = 0.75. The
    // start record then sets the player running.
    player->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    EventBusSystem::Post(EventBusSystem::StartGameEventData{});
    const std::size_t mark = posts.size();
    long long brokeAt = 0;
    // Stops at the first frame with a coin, so the checks below see that very frame: a turn from
    // 90 to 270 that came a frame later would fail. If the crate is not reached in 40 frames,
    // brokeAt stays 0 and the test ends at the assertion.
    for (int i = 0; i < 40 && !brokeAt; ++i) {
        Frames(1);
        if (!PostsOf("CoinEventData").empty()) brokeAt = engine::Time::frameCount;
    }
    ASSERT_NE(brokeAt, 0);
    EXPECT_EQ(BoxRecords(mark), (std::vector<std::string>{"WallEventData:" + PlayerHash(),
                                                          "PlayerSoundEffectsEventData:Kick", "CoinEventData:1"}));
    EXPECT_EQ(player->transform().eulerAngles().y, 270.0f) << "turned in the step the box broke";
    EXPECT_FALSE(box->TriggerVisual()->activeSelf());
    EXPECT_FALSE(box->TriggerCollider()->IsEnabled());
    EXPECT_EQ(box->CurrentTrap(), nullptr) << "a coin, so no trap";
    EXPECT_TRUE(box->gameObject().GetComponentInChildren<engine::ParticleSystem>(true)->isPlaying());
}

TEST_F(TriggerHazardTest, ABoxWithoutItsCoinMayLeaveATrapThatGoesAtItsNextVisualSwitch) {
    BoxTrigger* box = MakeBox(0.0f, 1.0f);
    const std::size_t mark = posts.size();
    Place(MakeBody("Crate", false), {1.2f, 0.45f, 0});
    EXPECT_EQ(BoxRecords(mark).size(), 2u) << "turn and kick, no coin";
    engine::GameObject* trap = box->CurrentTrap();
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->transform().parent(), &box->transform());
    EXPECT_EQ(trap->transform().localPosition(), Vector3::Zero());
    EXPECT_NE(trap->GetComponentInChildren<HitTrigger>(), nullptr);
    // The box hid its visual as it broke. Two more frames show that this hiding is not the switch
    // that removes the trap.
    Frames(2);
    ASSERT_NE(box->CurrentTrap(), nullptr) << "it outlives the box's own hiding";

    // From here on the trap pointer must not be used, since its object may be gone; the box is
    // asked for its current trap instead.
    box->ActiveTriggerVisualEvent(ObjectStatus::Enable);
    EXPECT_TRUE(box->TriggerVisual()->activeSelf());
    Frames(1);
    EXPECT_EQ(box->CurrentTrap(), nullptr);
}

TEST_F(TriggerHazardTest, TrapChancesOfATenthOrLessAndEmptyTrapListsNeverLeaveOne) {
    struct Case {
        float trap;
        const char* traps;
        std::uint64_t draws;  // the coin's, and the trap's when one is possible
    };
    // The coin draws once even at chance 0. A trap chance of exactly 0.1, or an empty list at
    // chance 1, adds no draw. At 0.11 the trap draws too and its outcome is left open: 2 draws
    // without a trap, 3 with one.
    for (Case c : {Case{0.1f, R"(["BoxSpike"])", 1}, Case{0.0f, R"(["BoxSpike"])", 1}, Case{1.0f, "[]", 1},
                   Case{0.11f, R"(["BoxSpike"])", 2}}) {
        SCOPED_TRACE(std::to_string(c.trap) + " " + c.traps);
        BoxTrigger* box = MakeBox(0.0f, c.trap, c.traps);
        engine::GameObject* crate = MakeBody("Crate", false);
        // Read once the box and the crate exist, so only the draws of the breaking itself are
        // counted.
        const std::uint64_t before = engine::Random::DrawCount();
        Place(crate, {1.2f, 0.45f, 0});
        // Shows that the box did break, without which a null trap would prove nothing.
        EXPECT_FALSE(box->TriggerCollider()->IsEnabled());
        if (c.trap <= 0.1f || std::string(c.traps) == "[]") {
            EXPECT_EQ(box->CurrentTrap(), nullptr);
        }
        // The pick of a trap draws once more.
        EXPECT_EQ(engine::Random::DrawCount() - before, c.draws + (box->CurrentTrap() ? 1u : 0u));
        // The next case puts its box on the same spot, where a leftover crate would break it
        // before the count begins.
        scene->Destroy(&box->gameObject());
        scene->Destroy(crate);
        Frames(1);
    }
}

} // namespace
