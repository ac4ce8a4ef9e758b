/*
 * Covers a single Level: where a move ends, how it sinks step by step, mirroring, its list of
 * modules and its reaction to a hit. Levels are built in a scene, then driven by direct calls and
 * by running frames, as movement and the return of colliders happen in physics steps. A probe
 * scenario and a bus listener write to one shared journal, which lets the tests check the order of
 * scenario calls against the events a storey posts. Most tests run a frame first so that the
 * storey has started, then clear the journal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/content/ResourcesStore.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/HitEventData.h"
#include "game/core/events/MoveLevelEventData.h"
#include "game/core/events/RemoveLevelEventData.h"
#include "game/level/ILevelScenario.h"
#include "game/level/Level.h"
#include "tests/game/LevelTestFixture.h"

using namespace Quorvane;
using namespace Quorvane::EventBusSystem;
using namespace Quorvane::GameCore;
using leveltest::Journal;

namespace {

// Each entry carries the storey's name, so calls from several storeys stay distinguishable in one
// journal.
class ScenarioProbe : public Data::ILevelScenario {
public:
    void OnLevelCreate(engine::GameObject& level) override { Journal().push_back("create " + level.name()); }
    void OnLevelActive(engine::GameObject& level) override { Journal().push_back("active " + level.name()); }
    void OnLevelDeactive(engine::GameObject& level) override { Journal().push_back("deactive " + level.name()); }
    void OnLevelRestart(engine::GameObject& level) override { Journal().push_back("restart " + level.name()); }
};

// Writes the storey records it hears into the journal.
class StoreyListener : public engine::Object {
public:
    // Subscribes on construction, so it must be created before the storey moves and stay alive
    // until the journal has been read.
    StoreyListener() {
        Subscribe<MoveLevelEventData>(this, &StoreyListener::OnMove);
        Subscribe<RemoveLevelEventData>(this, &StoreyListener::OnRemove);
    }
    void OnMove(MoveLevelEventData d) {
        Journal().push_back("move " + std::string(EnumName(d.status)) + " " + std::to_string(d.currentLevelHash));
    }
    void OnRemove(RemoveLevelEventData d) { Journal().push_back("remove " + std::to_string(d.removeLevelHash)); }
};

// Notes, before each physics step, whether a collider is switched on.
class ColliderWatch : public engine::Component {
public:
    // Has to be set before the first frame runs, since FixedUpdate uses it unchecked.
    engine::BoxCollider* watched = nullptr;
    // Holds one entry per physics step, oldest first.
    std::vector<bool> seen;
    void FixedUpdate() override { seen.push_back(watched->IsEnabled()); }
};

class LevelTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        WriteBasicContent();
    }

    // Gives a bare storey without floor, height or scenario. It has not started until a frame has
    // run.
    Level* MakeLevel(const std::string& name = "Level_0") {
        return scene.CreateGameObject(name)->AddComponent<Level>();
    }
    // A storey holding a floor module, with the probe scenario, standing at `height`.
    Level* BuiltLevel(float height, const std::string& name = "Level_0") {
        Level* level = MakeLevel(name);
        engine::GameObject* floor = engine::Instantiate(*engine::ResourcesStore::LoadTemplate("Floor"));
        // The floor's own transform id serves as the key here. These tests have no pool, so it
        // just needs to be an int.
        level->FillLevelModulEvent(floor->transform().GetInstanceID(), floor->transform());
        level->SetLevelPositionEvent(height);
        level->SetLevelScenarioEvent(&scenario);
        return level;
    }
    std::string Hash(const Level* level) { return std::to_string(level->GetInstanceID()); }

    engine::Scene scene;
    ScenarioProbe scenario;
};

TEST(LevelMoveTargetTest, RoundsToOneDecimalWithHalvesToEven) {
    struct Case {
        float height, offset, target;
    };
    // Rounding removes float drift: 2.00001 - 2 gives exactly 0, so the storey can recognise that
    // it arrived. A tie goes to the even tenth, so 0.25 becomes 0.2 and 0.75 becomes 0.8.
    // 1.05078125 lies just above a tie and therefore goes up to 1.1, where a true tie at 1.05
    // would go to 1.0.
    const Case cases[] = {
        {2.00001f, 2.0f, 0.0f},  {1.99999f, 2.0f, 0.0f},   {0.0f, 2.0f, -2.0f}, {-6.0f, 2.0f, -8.0f},
        {4.3f, 4.3f, 0.0f},      {-12.9f, 4.3f, -17.2f},   {0.25f, 0.0f, 0.2f}, {0.75f, 0.0f, 0.8f},
        {-0.25f, 0.0f, -0.2f},   {1.05078125f, 0.0f, 1.1f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Level::MoveTarget(c.height, c.offset), c.target) << c.height << " - " << c.offset;
}

TEST_F(LevelTest, ASinkingStoreySettlesExactlyAtZeroAtSixUnitsPerSecond) {
    StoreyListener listener;
    Level* level = BuiltLevel(2.0f);
    // The sideways shift in x and z checks that settling sets the whole position to the origin,
    // not just the height.
    level->transform().SetPosition({0.3f, 2.0f, -0.2f});
    Frames(scene, 1);
    Journal().clear();

    level->StartMoveLevelEvent(2.0f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"deactive Level_0"}));
    // The floor's collider is off for the length of the move and comes back on when the storey
    // settles.
    EXPECT_FALSE(level->FloorCollider()->IsEnabled());
    // 0.12 a physics step: after 16 steps the storey is still above 0, the 17th takes it past.
    Frames(scene, 16);
    // 16 x 0.12 = 1.92, which leaves 0.08. The next step would reach -0.04, so the storey is set
    // to its target instead of overshooting.
    EXPECT_NEAR(level->YPosition(), 2.0f - 16 * 0.12f, 1e-4f);
    EXPECT_EQ(Journal().size(), 1u);
    Frames(scene, 1);
    EXPECT_EQ(level->transform().position(), engine::Vector3(0, 0, 0));
    // The order matters: the move event goes out before the scenario is activated, so a listener
    // learns which storey is current first.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"deactive Level_0", "move Disable " + Hash(level), "active Level_0"}));
    EXPECT_TRUE(level->FloorCollider()->IsEnabled());
}

// With an offset of 2, the storeys go from 0 to -2, from -6 to -8 and from -4 to -6. None arrives
// at 0, so none is activated, and -8 is four offsets down, so just that one asks to be removed.
TEST_F(LevelTest, OnlyTheStoreyReachingZeroIsActivatedAndOnlyOneAtFourBelowIsRemoved) {
    StoreyListener listener;
    Level* atZero = BuiltLevel(0.0f, "A");
    Level* deep = BuiltLevel(-6.0f, "B");
    Level* deeper = BuiltLevel(-4.0f, "C");
    Frames(scene, 1);
    Journal().clear();
    for (Level* l : {atZero, deep, deeper}) l->StartMoveLevelEvent(2.0f);
    Frames(scene, 20);
    EXPECT_FLOAT_EQ(atZero->YPosition(), -2.0f);
    EXPECT_FLOAT_EQ(deep->YPosition(), -8.0f);
    EXPECT_FLOAT_EQ(deeper->YPosition(), -6.0f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"deactive A", "deactive B", "deactive C", "remove " + Hash(deep)}));
    // The floor collider returns after any finished move, even for a storey that is not activated.
    EXPECT_TRUE(atZero->FloorCollider()->IsEnabled());
}

TEST_F(LevelTest, MirroringSwitchesCollidersOffForExactlyOnePhysicsStep) {
    Level* level = BuiltLevel(0.0f);
    auto* ground = level->FloorCollider();
    auto* asleep = scene.CreateGameObject("Asleep", &level->transform());
    auto* asleepCollider = asleep->AddComponent<engine::BoxCollider>();
    asleep->SetActive(false);
    auto* watch = scene.CreateGameObject("Watch")->AddComponent<ColliderWatch>();
    watch->watched = ground;
    // Lets the new objects start, after which the clear makes the first entry in seen belong to
    // the step after mirroring.
    Frames(scene, 2);
    watch->seen.clear();

    level->ActiveLevelObjectEvent(SideStatus::Left);
    EXPECT_EQ(level->transform().localScale(), engine::Vector3(-1, 1, 1));
    EXPECT_FALSE(ground->IsEnabled());
    EXPECT_TRUE(asleepCollider->IsEnabled()) << "colliders on inactive objects are left alone";
    Frames(scene, 2);
    // The first step still finds the collider off and the second finds it on, so it is switched
    // back after the first step's FixedUpdate.
    EXPECT_EQ(watch->seen, (std::vector<bool>{false, true}));

    level->ActiveLevelObjectEvent(SideStatus::Right);
    EXPECT_EQ(level->transform().localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(LevelTest, AColliderGoneBeforeTheStepIsSkipped) {
    Level* level = BuiltLevel(0.0f);
    auto* extra = scene.CreateGameObject("Extra", &level->transform());
    extra->AddComponent<engine::BoxCollider>();
    level->ActiveLevelObjectEvent(SideStatus::Left);
    // Destroyed between being switched off and the step that would switch it back on. The storey
    // must pass over it and still restore its floor.
    scene.Destroy(extra);
    Frames(scene, 3);
    EXPECT_TRUE(level->FloorCollider()->IsEnabled());
}

TEST_F(LevelTest, ModulesSitAtTheOriginAndLeaveWithTheirWorldPlacement) {
    Level* level = MakeLevel();
    auto* a = scene.CreateGameObject("A");
    auto* b = scene.CreateGameObject("B");
    // Starting away from the origin shows that joining a storey resets the module's local
    // position.
    a->transform().SetPosition({5, 5, 5});
    level->FillLevelModulEvent(11, a->transform());
    level->FillLevelModulEvent(22, b->transform());
    EXPECT_EQ(a->transform().parent(), &level->transform());
    EXPECT_EQ(a->transform().localPosition(), engine::Vector3(0, 0, 0));
    level->SetLevelPositionEvent(4.0f);
    level->ActiveLevelObjectEvent(SideStatus::Left);

    std::vector<std::string> read;
    level->ReadLevelModulesEvent([&](int key, engine::GameObject& m) { read.push_back(std::to_string(key) + m.name()); });
    EXPECT_EQ(read, (std::vector<std::string>{"11A", "22B"}));

    // Turned back to the right first, so the storey's x scale is 1 when the modules leave and they
    // carry no mirroring away.
    level->ActiveLevelObjectEvent(SideStatus::Right);
    level->ResetLevelInfoEvent();
    EXPECT_EQ(level->transform().childCount(), 0);
    EXPECT_EQ(level->ModuleCount(), 0);
    EXPECT_EQ(level->transform().position(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(a->transform().parent(), nullptr);
    // The module joined at local zero in a storey raised to 4, so it leaves at height 4, although
    // the storey itself returns to the origin.
    EXPECT_EQ(a->transform().position(), engine::Vector3(0, 4, 0));
    EXPECT_EQ(a->transform().localScale(), engine::Vector3(1, 1, 1));
}

// Both modules share key 7 and both are read back, at the cost of one log line. If the second
// replaced the first, the first would be missing when the modules are handed back.
TEST_F(LevelTest, ASecondModuleOfOneTemplateIsKeptSoItGoesBackWithTheStorey) {
    Level* level = MakeLevel();
    auto* a = scene.CreateGameObject("A");
    auto* b = scene.CreateGameObject("B");
    level->FillLevelModulEvent(7, a->transform());
    level->FillLevelModulEvent(7, b->transform());
    int read = 0;
    level->ReadLevelModulesEvent([&](int key, engine::GameObject&) { read += key == 7 ? 1 : 0; });
    EXPECT_EQ(read, 2);
    EXPECT_EQ(logLines.size(), 1u);
}

// A storey starts to hear hits after its first frame. Fresh was made after the last frame, so the
// first hit passes it by and the second reaches both.
TEST_F(LevelTest, AHitReachesEveryStartedStoreyButNotOneStillBeingMade) {
    BuiltLevel(0.0f, "Started");
    Frames(scene, 1);
    BuiltLevel(2.0f, "Fresh");
    Journal().clear();
    Post(HitEventData{});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"deactive Started"}));
    Frames(scene, 1);
    Journal().clear();
    Post(HitEventData{});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"deactive Started", "deactive Fresh"}));
}

TEST_F(LevelTest, AStoreyWithoutFloorOrScenarioStillMoves) {
    StoreyListener listener;
    Level* level = MakeLevel();
    level->SetLevelPositionEvent(2.0f);
    level->SetLevelScenarioEvent(nullptr);
    EXPECT_EQ(level->FloorCollider(), nullptr);
    level->StartMoveLevelEvent(2.0f);
    Frames(scene, 20);
    EXPECT_EQ(level->YPosition(), 0.0f);
    // The settling event is still posted, but with no scenario there are no "deactive" or "active"
    // entries around it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"move Disable " + Hash(level)}));
    // Nothing is checked after these calls: a restart and a hit simply have to get through without
    // a scenario.
    level->RestartLevelEvent();
    Post(HitEventData{});
}

} // namespace
