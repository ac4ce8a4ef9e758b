/*
 * Brings the player and ignorable bodies into coins, chests and stairs and checks what each posts,
 * when it disarms and how long it stays in sight. A coin is finished on entry, a chest then
 * follows the timed events of its animator state, and a stair needs an entry and an exit. Three of
 * the tests first send in a Ghost and expect silence, then compare the player's records from a
 * mark.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "game/hazards/CoinChestTrigger.h"
#include "game/hazards/CoinTrigger.h"
#include "game/hazards/StairTrigger.h"
#include "tests/game/TriggerTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::GameCore;
using engine::Vector3;

namespace {

class TriggerPickupTest : public chartest::TriggerFixture {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        WriteTemplate("Coin", R"({"name":"Coin","position":[1,0.6,0],
            "components":[{"type":"BoxCollider","fields":{"size":[0.5,0.5,0.6]}},{"type":"CoinTrigger"}],
            "children":[{"name":"Visual","components":[{"type":"VisualLink"}]}]})");
        // Counted from the start of OpenChest, the burst begins at 0.2 and lasts 0.5, so it ends
        // at 0.7. LateHideChest comes at 0.3, while the burst is still on, and the hiding has to
        // wait about 0.4 more.
        WriteTemplate("Chest", R"({"name":"Chest","position":[1,0.35,0],"components":[
              {"type":"BoxCollider","fields":{"size":[0.8,0.7,1]}},
              {"type":"Animator","fields":{"states":[{"name":"Closed","length":1,"loop":true},
                 {"name":"OpenChest","length":0.8,"events":[{"time":0.2,"name":"PlayCoinFX"},{"time":0.3,"name":"LateHideChest"}]}],
                 "defaultState":"Closed"}},
              {"type":"CoinChestTrigger","fields":{"_coinFX":"CoinBurst"}}],
            "children":[{"name":"Visual","components":[{"type":"VisualLink"}]},
              {"name":"CoinBurst","components":[{"type":"ParticleSystem","fields":{"duration":0.5,"loop":false,"playOnAwake":false}}]}]})");
        WriteTemplate("StairModule", R"({"name":"StairModule","children":[{"name":"Stair","position":[3,2.2,0],
            "components":[{"type":"BoxCollider","fields":{"size":[0.5,4.4,1.6]}},{"type":"StairTrigger"}]}]})");
    }
};

TEST_F(TriggerPickupTest, ACoinIsOneCoinForAnyoneButBallsAndEnemies) {
    auto* coin = SpawnComponent<CoinTrigger>("Coin");
    EXPECT_TRUE(coin->TriggerCollider()->isTrigger) << "a trigger never blocks bodies";
    ASSERT_NE(coin->TriggerVisual(), nullptr);
    engine::GameObject* ghost = MakeBody("Ghost", true);
    Place(ghost, {1, 0.6f, 0});
    EXPECT_TRUE(PostsOf("CoinEventData").empty());
    EXPECT_TRUE(coin->TriggerVisual()->activeSelf());

    const std::size_t mark = posts.size();
    PlacePlayer({1, 0.15f, 0});
    EXPECT_EQ(Sequence({"CoinEventData", "PlayerSoundEffectsEventData"}, mark),
              (std::vector<std::string>{"CoinEventData:1", "PlayerSoundEffectsEventData:CollectStar"}));
    EXPECT_FALSE(coin->TriggerVisual()->activeSelf());
    EXPECT_FALSE(coin->TriggerCollider()->IsEnabled());
    // Stepping out and back makes a fresh entry, so it is the disabled collider that prevents a
    // second coin and not the player having stayed inside.
    PlacePlayer({0, 0.15f, 0});
    PlacePlayer({1, 0.15f, 0});
    EXPECT_EQ(PostsOf("CoinEventData").size(), 1u) << "taken once until its module is rebuilt";
}

TEST_F(TriggerPickupTest, AChestGivesFifteenOpensAndHidesWhenItsBurstIsOver) {
    auto* chest = SpawnComponent<CoinChestTrigger>("Chest");
    Frames(1);
    auto* animator = chest->GetComponent<engine::Animator>();
    Place(MakeBody("Ghost", true), {1, 0.35f, 0});
    EXPECT_TRUE(PostsOf("CoinEventData").empty());
    EXPECT_EQ(animator->CurrentStateName(), "Closed");

    const std::size_t mark = posts.size();
    PlacePlayer({1, 0.15f, 0});
    EXPECT_EQ(Sequence({"CoinEventData", "PlayerSoundEffectsEventData"}, mark),
              (std::vector<std::string>{"CoinEventData:15", "PlayerSoundEffectsEventData:CollectStar"}));
    EXPECT_FALSE(chest->TriggerCollider()->IsEnabled());
    EXPECT_TRUE(chest->TriggerVisual()->activeSelf()) << "it stays in sight while it opens";
    EXPECT_EQ(animator->CurrentStateName(), "OpenChest");

    // The three checks fall at about 0.22, 0.66 and 0.76 after the opening: just past the start of
    // the burst, shortly before its end at 0.7 and shortly after it. A changed time in the
    // template means moving these too.
    RunFor(0.22);
    EXPECT_TRUE(chest->CoinFX()->isPlaying()) << "the state's PlayCoinFX moment";
    RunFor(0.44);
    EXPECT_TRUE(chest->TriggerVisual()->activeSelf()) << "the burst is still on";
    RunFor(0.1);
    EXPECT_FALSE(chest->CoinFX()->isPlaying());
    EXPECT_FALSE(chest->TriggerVisual()->activeSelf());
    EXPECT_EQ(PostsOf("CoinEventData").size(), 1u);
}

TEST_F(TriggerPickupTest, LateHideChestChecksAtOnceWhenNoBurstIsPlaying) {
    auto* chest = SpawnComponent<CoinChestTrigger>("Chest");
    // The chest is still closed and no frame is run, so there is no burst to wait for and the call
    // itself has to hide the visual.
    chest->LateHideChest();
    EXPECT_FALSE(chest->TriggerVisual()->activeSelf());
}

TEST_F(TriggerPickupTest, AStairStartsAndEndsTheClimbAtItsWorldXAndDisarmsItself) {
    // A left-facing storey: the stair authored at x = 3 stands at x = -3.
    engine::GameObject* storey = scene->CreateGameObject("Storey");
    // The mirrored parent turns the local x of 3 into -3 in the world. A stair that posted its
    // local x would report 3.0.
    storey->transform().SetLocalScale({-1, 1, 1});
    auto* stair = SpawnComponent<StairTrigger>("StairModule", &storey->transform());
    Frames(1);
    engine::GameObject* ghost = MakeBody("Ghost", true);
    Place(ghost, {-3, 0.5f, 0});
    Place(ghost, {0, 20, 0});
    EXPECT_TRUE(PostsOf("StairEventData").empty()) << "balls and enemies pass a stair by, both ways";

    std::size_t mark = posts.size();
    // The volume spans x -3.25 to -2.75. Entering at -3.2 shows that the record names the stair's
    // centre, -3.0, and not the place where the player came in.
    PlacePlayer({-3.2f, 0.15f, 0});
    EXPECT_EQ(Sequence({"StairEventData", "MoveLevelEventData"}, mark),
              (std::vector<std::string>{"StairEventData:-3.0:Enable", "MoveLevelEventData:Enable:0"}));
    mark = posts.size();
    // Leaving ends the climb without a second level record. The new mark keeps the entry's records
    // out of this comparison.
    PlacePlayer({0, 0.15f, 0});
    EXPECT_EQ(Sequence({"StairEventData", "MoveLevelEventData"}, mark),
              (std::vector<std::string>{"StairEventData:-3.0:Disable"}));
    EXPECT_FALSE(stair->TriggerCollider()->IsEnabled()) << "no second climb from one stair";
    PlacePlayer({-3, 0.15f, 0});
    EXPECT_EQ(PostsOf("StairEventData").size(), 2u);
}

} // namespace
