/*
 * Gives each level test its own small world: a component registry, a content folder on disk,
 * captured log lines and fresh services. SetUp registers the types and opens the folder; the test
 * then writes JSON records and templates, builds its objects and advances them with Frames(). The
 * probe components note the calls they receive in one journal shared by the whole process, which
 * SetUp empties so that entries from one test cannot reach the next.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/FieldReader.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/render/RenderRegistration.h"
#include "engine/scene/Scene.h"
#include "game/character/CharacterRegistration.h"
#include "game/core/CoreRegistration.h"
#include "game/core/EventBus.h"
#include "game/hazards/GameTrigger.h"
#include "game/hazards/HazardRegistration.h"
#include "game/core/IActivebleLevelObject.h"
#include "game/level/LevelRegistration.h"

#include "tests/support/ContentFolder.h"
#include "tests/support/TestServices.h"

namespace leveltest {

// What the test objects below saw, in order.
inline std::vector<std::string>& Journal() {
    // A static inside an inline function is one object for the whole program, so probes and tests
    // in different source files see the same list. It is built at the first call.
    static std::vector<std::string> journal;
    return journal;
}

// An activatable object that writes its calls into the journal under its tag.
class ActivebleProbe : public engine::Component, public Quorvane::GameCore::IActivebleLevelObject {
public:
    // Taken from the record's "tag" field. The lamp of StartFloor sets "lamp", so its entries read
    // like "lamp.Activation".
    std::string tag = "probe";
    void ObjectCreate() override { Journal().push_back(tag + ".ObjectCreate"); }
    void Activation() override { Journal().push_back(tag + ".Activation"); }
    void Deactivation() override { Journal().push_back(tag + ".Deactivation"); }
};

// A trigger that notes each visual switch with whether its module root was active at that moment.
class TriggerProbe : public Quorvane::GameCore::GameTrigger {
public:
    void ActiveTriggerVisual(Quorvane::ObjectStatus status) override {
        // The real switch runs first, so an entry is added only once the base class has done its
        // work.
        GameTrigger::ActiveTriggerVisual(status);
        // Climbs to the topmost ancestor, since the visual can be switched while the object that
        // holds the whole module is still off. An object without a parent reports its own state.
        const engine::Transform* top = &transform();
        while (top->parent()) top = top->parent();
        // Gives entries such as "show(module on)"; a status other than Enable counts as "hide".
        // The active flag is the root's own, read at the moment of the call.
        Journal().push_back(std::string(status == Quorvane::ObjectStatus::Enable ? "show" : "hide") +
                            (top->gameObject().activeSelf() ? "(module on)" : "(module off)"));
    }
};

// A private content folder and registry per test: the level records and components, the markers, the
// engine's components and the test objects above. Steps of 0.02 s: one physics step per frame.
class LevelFixture : public ::testing::Test, protected testsupport::ContentFolder {
protected:
    static constexpr float Step = 0.02f;

    // A derived SetUp has to call this before it writes content, because the folder opens only
    // near the end. The component types are registered before that, as the folder is opened with
    // this registry.
    void SetUp() override {
        Journal().clear();
        engine::RegisterEngineComponents(registry);
        engine::RegisterRenderComponents(registry);
        Quorvane::GameCore::RegisterCoreComponents(registry);
        Quorvane::GameCore::RegisterLevelTypes(registry);
        // The second argument fills a probe from its record's fields; TriggerProbe has no fields
        // of its own to read and goes without one.
        registry.RegisterComponent<ActivebleProbe>("ActivebleProbe",
                                                   [](ActivebleProbe& p, engine::FieldReader& r) { r.Read("tag", p.tag); });
        registry.RegisterComponent<TriggerProbe>("TriggerProbe");
        Quorvane::GameCore::RegisterHazardTypes(registry);
        Quorvane::GameCharacter::RegisterCharacterTypes(registry);
        OpenContentFolder(registry, "quorvane-level");
        // Kept, not printed: a few cases look at what was logged.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override { CloseContentFolder(); }

    // The path is relative to the content root. Removing a file that is not there is no error, but
    // a folder has to be empty.
    void Remove(const std::filesystem::path& relative) const { std::filesystem::remove(root / relative); }

    // A record of a type with no fields: {"type": type}.
    void WriteBare(const std::string& name, const std::string& type) const {
        WriteRecord(name, R"({"type":")" + type + R"("})");
    }
    // The modules argument is JSON array text and goes in as it stands, while the scenario is a
    // bare name that gets its quotes here. Nothing is escaped, so names must not contain quotes or
    // backslashes. std::to_string writes six decimals: 0.7 becomes 0.700000. With the default
    // chance of 0 a coin slot fails, and the slots after it are skipped.
    void WritePattern(const std::string& name, const std::string& modules, float coinChance = 0.0f,
                      const std::string& scenario = "ActiveScenario") const {
        WriteRecord(name, R"({"type":"LevelPatternData","fields":{"_levelModuls":)" + modules +
                              R"(,"_levelScenario":")" + scenario + R"(","_coinChanse":)" + std::to_string(coinChance) +
                              "}}");
    }
    // The start is a bare pattern name, but the patterns are a JSON array such as ["Plain"]. The
    // record name is fixed, so a second call replaces the first.
    void WriteLevelInfo(const std::string& start, const std::string& patterns, float offset) const {
        WriteRecord("GameLevelInfoData", R"({"type":"GameLevelInfoData","fields":{"_startLevel":")" + start +
                                             R"(","_levelPatterns":)" + patterns +
                                             R"(,"_levelOffset":)" + std::to_string(offset) + "}}");
    }

    // A small valid level set: a start storey (floor, spawn point, door, one activatable object) and a
    // plain storey of floor, stair and coin, two storey heights apart.
    void WriteBasicContent(float coinChance = 1.0f) const {
        // The ground box is 0.3 high and centred at -0.15, so its top lies at height 0. The wall
        // triggers are centred at x -4 and 4 and 0.4 wide, which puts their inner faces at -3.8
        // and 3.8, and they reach from the ground to height 2.
        WriteTemplate("Floor", R"({"children":[
            {"name":"Ground","position":[0,-0.15,0],
             "components":[{"type":"FloorLink"},{"type":"BoxCollider","fields":{"size":[8,0.3,2]}}]},
            {"name":"WallLeft","position":[-4,1,0],"components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[0.4,2,2]}}]},
            {"name":"WallRight","position":[4,1,0],"components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[0.4,2,2]}}]}]})");
        // Unlike Floor it has no walls. The spawn point is 0.15 above the ground, and tests
        // compare the player's position with it.
        WriteTemplate("StartFloor", R"({"children":[
            {"name":"Ground","position":[0,-0.15,0],
             "components":[{"type":"FloorLink"},{"type":"BoxCollider","fields":{"size":[8,0.3,2]}}]},
            {"name":"Spawn","position":[-1.5,0.15,0],"components":[{"type":"SpawnPointLink"}]},
            {"name":"Door","position":[-3,0,1],"components":[{"type":"Animator"},{"type":"LevelDoor"}],
             "children":[{"name":"Visual","components":[{"type":"VisualLink"}]}]},
            {"name":"Lamp","components":[{"type":"ActivebleProbe","fields":{"tag":"lamp"}}]}]})");
        // The trigger spans x 2.7 to 3.3 and heights 0 to 2, a full storey.
        WriteTemplate("Stair", R"({"children":[
            {"name":"Steps","position":[3,1,0],"components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[0.6,2,1]}}]}]})");
        // TriggerProbe takes the place of a real coin, so tests can read from the journal when its
        // visual was switched.
        WriteTemplate("Coin", R"({"children":[
            {"name":"Coin","position":[1,0.5,0],"components":[{"type":"TriggerProbe"},{"type":"BoxCollider","fields":{"size":[0.4,0.4,0.4]}}],
             "children":[{"name":"Visual","components":[{"type":"VisualLink"}]}]}]})");
        // Patterns refer to these scenario records by name; "ActiveScenario" is the one
        // WritePattern uses by default.
        WriteBare("ActiveScenario", "ActiveLevelScenarioData");
        WriteBare("NoActiveScenario", "NoActiveLevelScenarionData");
        WriteBare("StartScenario", "StartLevelScenarioData");
        WritePattern("StartPattern",
                     R"([{"_levelModulType":"LevelBase","_moduleObject":["StartFloor"]},
                         {"_levelModulType":"LevelStair","_moduleObject":["Stair"]}])",
                     0.0f, "StartScenario");
        // With the default chance of 1, every storey of this pattern gets its coin.
        WritePattern("Plain",
                     R"([{"_levelModulType":"LevelBase","_moduleObject":["Floor"]},
                         {"_levelModulType":"LevelStair","_moduleObject":["Stair"]},
                         {"_levelModulType":"LevelCoin","_moduleObject":["Coin"]}])",
                     coinChance);
        WriteLevelInfo("StartPattern", R"(["Plain"])", 2.0f);
    }

    // Runs frames of Step seconds.
    static void Frames(engine::Scene& scene, int count) {
        // The scene advances only here, so a test decides exactly how much time passes: 30 frames
        // are 0.6 s.
        for (int i = 0; i < count; ++i) scene.Tick(Step);
    }

    engine::ComponentRegistry registry;
    std::vector<std::string> logLines;
    // Each test gets a new set built from the same argument. As the last member it is destroyed
    // before the log lines and the registry.
    testsupport::TestServices services{1234};
};

} // namespace leveltest
