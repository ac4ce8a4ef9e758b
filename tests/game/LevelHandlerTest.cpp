/*
 * Posts game events at a LevelHandler and checks the storeys it stacks in LevelsOnWork(). Level
 * records are written to the fixture's content folder before the handler is built; Start() then
 * posts the event that makes it lay out a run. What a storey contains is read back as a set of
 * module names, so the templates used in a rule need distinct names. Later tests post move,
 * restart and removal events and tick the scene, because a move takes several frames.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/MoveLevelEventData.h"
#include "game/core/events/RemoveLevelEventData.h"
#include "game/core/events/RestartEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/hazards/HitTrigger.h"
#include "game/level/LevelHandler.h"
#include "tests/game/LevelTestFixture.h"
#include "tests/support/TestServices.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using namespace Quorvane::GameCore;
using Names = std::set<std::string>;

namespace {

class LevelHandlerTest : public leveltest::LevelFixture {
protected:
    // The base SetUp opens the content folder, so it has to run before anything is written. The
    // basic level set comes next, and a test that wants other rules overwrites single records of
    // it by name.
    void SetUp() override {
        LevelFixture::SetUp();
        WriteBasicContent();
        // Empty templates are enough here: the tests look only at the name of the object that a
        // slot produces.
        for (const char* name : {"A", "B"}) WriteTemplate(name, "{}");
        WriteTemplate("Coin2", "{}");
        // HitTrigger sits beside its collider and above a VisualLink child, because the restart
        // test asks it for both TriggerCollider() and TriggerVisual().
        WriteTemplate("Spike", R"({"children":[{"name":"Spike","components":[{"type":"HitTrigger"},{"type":"BoxCollider"}],
            "children":[{"name":"Visual","components":[{"type":"VisualLink"}]}]}]})");
    }

    void Start() { Post(StartGameFadeScreenEventData{}); }
    // The object list holds a single name, so the draw among the slot's objects can end in one way
    // only. The draw is still made and still counts in DrawCount().
    static std::string Slot(const char* kind, const char* name) {
        return std::string(R"({"_levelModulType":")") + kind + R"(","_moduleObject":[")" + name + R"("]})";
    }
    // A pattern's slots, as the JSON array the pattern record holds.
    static std::string SlotList(std::initializer_list<std::string> slots) { return fmt::format("[{}]", fmt::join(slots, ",")); }
    // The names of the modules a storey holds.
    static Names Modules(Level* level) {
        // A set drops order and repeats, so two modules of the same name in one storey would count
        // as one.
        Names names;
        level->ReadLevelModulesEvent([&](int, engine::GameObject& m) { names.insert(m.name()); });
        return names;
    }

    // Declared in the derived class, the scene is built after the fixture's registry and services
    // and destroyed before them.
    engine::Scene scene;
};

TEST_F(LevelHandlerTest, ACoinOrBoxPlaceFollowsItsDrawAndStopsTheModulesAfterAFailure) {
    struct Case {
        const char* what;
        std::string slots;
        float chance;
        Names expected;
    };
    // Chances of 1 and 0 leave nothing to luck, so the seven storeys of a case must all match. In
    // the first case the coin takes the storey's one place: the box after it is passed over, but
    // the decor still stands, unlike after a failed coin.
    const Case cases[] = {
        {"one coin or box a storey", SlotList({Slot("LevelBase", "A"), Slot("LevelCoin", "Coin"), Slot("LevelBox", "Coin2"),
                                               Slot("LevelDecor", "B")}),
         1.0f, {"A", "Coin", "B"}},
        {"a failed coin skips what follows", SlotList({Slot("LevelBase", "A"), Slot("LevelCoin", "Coin"), Slot("LevelDecor", "B")}),
         0.0f, {"A"}},
        {"even a floor listed after it", SlotList({Slot("LevelCoin", "Coin"), Slot("LevelBase", "A")}), 0.0f, {}},
        {"modules before the coin always stand", SlotList({Slot("LevelBase", "A"), Slot("LevelDecor", "B"), Slot("LevelCoin", "Coin")}),
         0.0f, {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WritePattern("Rule", c.slots, c.chance);
        WriteLevelInfo("StartPattern", R"(["Rule"])", 2.0f);
        // Each case rewrites the record "Rule" under the same name, so what was loaded for the
        // case before has to be dropped first.
        engine::ResourcesStore::Clear();
        // Declared before the handler, so it outlives the handler at the end of each round.
        testsupport::TestServices fresh(std::nullopt);
        LevelHandler handler;
        Start();
        // Seven storeys of the pattern: a bonus carried from one storey to the next would show a coin.
        for (std::size_t i = 1; i < handler.LevelsOnWork().size(); ++i) EXPECT_EQ(Modules(handler.LevelsOnWork()[i]), c.expected);
        // The start storey has its own pattern, so the rule under test must not touch it.
        EXPECT_EQ(Modules(handler.LevelsOnWork()[0]), (Names{"StartFloor", "Stair"}));
    }
}

TEST_F(LevelHandlerTest, EachSkippedPlaceRaisesTheNextCoinChanceByFifteenHundredths) {
    // 0.7 fails now and then; the next coin then stands at 0.7 + 0.15 (coin) + 0.15 (A) = 1 and always wins.
    WritePattern("Bonus", SlotList({Slot("LevelCoin", "Coin"), Slot("LevelBase", "A"), Slot("LevelCoin", "Coin2")}),
                 0.7f);
    // If the first coin wins, A follows and Coin2 finds the place taken, giving {Coin, A}. If it
    // fails, A is skipped with it and the raised chance places Coin2, giving {Coin2}.
    WriteLevelInfo("StartPattern", R"(["Bonus"])", 2.0f);
    LevelHandler handler;
    std::set<Names> outcomes;
    // Twelve runs of seven storeys give 84 tries, so the odds of missing either outcome are
    // negligible. The outer set merges equal storeys, and a third mix of modules would make it
    // differ from the expected two.
    for (int run = 0; run < 12; ++run) {
        Start();
        for (std::size_t i = 1; i < handler.LevelsOnWork().size(); ++i) outcomes.insert(Modules(handler.LevelsOnWork()[i]));
    }
    EXPECT_EQ(outcomes, (std::set<Names>{{"Coin", "A"}, {"Coin2"}}));
}

TEST_F(LevelHandlerTest, ARunStartStacksEightStoreysAlternatingSidesFromTheStartPattern) {
    // The player has to exist before Start(), which moves it to the spawn point.
    auto* player = scene.CreateGameObject("Player")->AddComponent<GameCharacter::PlayerCharacter>();
    LevelHandler handler;
    // Only the difference counts, so draws made earlier do not matter; the run itself must take 3
    // + 35 = 38.
    const std::uint64_t before = engine::Random::DrawCount();
    Start();
    // The start storey: a pattern draw it does not use, then its two slots. Each other storey: the
    // pattern, floor and stair, the coin's chance and the coin.
    EXPECT_EQ(engine::Random::DrawCount() - before, 3u + 7u * 5u);
    ASSERT_EQ(handler.LevelsOnWork().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        Level* level = handler.LevelsOnWork()[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(level->YPosition(), 2.0f * i);
        // A scale of -1 mirrors what hangs under an odd storey: a child at x 3 shows at x -3.
        EXPECT_EQ(level->transform().localScale().x, i % 2 ? -1.0f : 1.0f) << i;
        EXPECT_EQ(level->gameObject().name(), "Level_" + std::to_string(i));
    }
    EXPECT_EQ(Modules(handler.LevelsOnWork()[0]), (Names{"StartFloor", "Stair"}));
    // This is the Spawn position in the StartFloor template, unchanged because the start storey
    // stands at height 0 and is not mirrored.
    EXPECT_EQ(player->transform().position(), engine::Vector3(-1.5f, 0.15f, 0.0f));
    EXPECT_NEAR(player->transform().eulerAngles().y, 270.0f, 1e-3f);
    EXPECT_EQ(handler.CurrentLevelHash(), 0);
}

TEST_F(LevelHandlerTest, TheCurrentStoreyIsWhatTheSettledStoreyReportsAndOnlyItRestarts) {
    // Replaces the basic Plain pattern, which the level info already names, so every storey above
    // the start gets one spike.
    WritePattern("Plain", SlotList({Slot("LevelBase", "Floor"), Slot("LevelTrap", "Spike")}));
    LevelHandler handler;
    Start();
    Frames(scene, 1);
    // Index 3 is the third storey above the start, at height 6.
    Level* third = handler.LevelsOnWork()[3];
    auto spikeOf = [](Level* l) { return l->gameObject().GetComponentInChildren<HitTrigger>(); };

    // Before any stair the hash is the one from launch, which names no storey.
    Post(RestartEventData{});
    EXPECT_TRUE(spikeOf(third)->TriggerCollider()->IsEnabled());

    // A Disable event carries the id of the storey that has settled, and the handler keeps that id
    // as the current hash. The next restart then switches off the spike of that storey and leaves
    // its neighbours alone.
    Post(MoveLevelEventData(ObjectStatus::Disable, third->GetInstanceID()));
    EXPECT_EQ(handler.CurrentLevelHash(), third->GetInstanceID());
    Post(RestartEventData{});
    EXPECT_FALSE(spikeOf(third)->TriggerCollider()->IsEnabled());
    EXPECT_FALSE(spikeOf(third)->TriggerVisual()->activeSelf());
    EXPECT_TRUE(spikeOf(handler.LevelsOnWork()[1])->TriggerCollider()->IsEnabled());

    // A stair does not change it; the storey that settles at 0 does.
    Post(MoveLevelEventData(ObjectStatus::Enable, 0));
    EXPECT_EQ(handler.CurrentLevelHash(), third->GetInstanceID());
    // Thirty frames of 0.02 s are 0.6 s, enough for the stack to sink one storey height. The
    // storey at index 1 then rests at 0, so the one below it still holds index 0.
    Frames(scene, 30);
    Level* second = handler.LevelsOnWork()[1];
    EXPECT_EQ(second->YPosition(), 0.0f);
    EXPECT_EQ(handler.CurrentLevelHash(), second->GetInstanceID());
}

TEST_F(LevelHandlerTest, AStoreyReportingItselfSettledMovesNothingAndAnUnknownRemovalChangesNothing) {
    LevelHandler handler;
    Start();
    Frames(scene, 1);
    Post(MoveLevelEventData(ObjectStatus::Disable, handler.LevelsOnWork()[2]->GetInstanceID()));
    // Cleared just before the removal, so the single line counted below comes from the unknown id.
    logLines.clear();
    Post(RemoveLevelEventData(-5));
    EXPECT_EQ(logLines.size(), 1u);
    Frames(scene, 30);
    ASSERT_EQ(handler.LevelsOnWork().size(), 8u);
    // Had the Disable event started a move, 30 frames would have shifted these heights.
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(handler.LevelsOnWork()[static_cast<std::size_t>(i)]->YPosition(), 2.0f * i);
    EXPECT_EQ(handler.LevelsOnHoldCount(), 0);
}

TEST_F(LevelHandlerTest, BrokenLevelDataBuildsWhatItCanWithoutFailing) {
    // Overwrites the level info with one that has no start level and an empty pattern list. The
    // handler must still stack eight storeys, the start storey included, each without modules.
    WriteRecord("GameLevelInfoData", R"({"type":"GameLevelInfoData","fields":{"_levelPatterns":[],"_levelOffset":2}})");
    LevelHandler handler;
    Start();
    EXPECT_EQ(handler.LevelsOnWork().size(), 8u);
    for (Level* level : handler.LevelsOnWork()) EXPECT_EQ(level->ModuleCount(), 0);
}

} // namespace
