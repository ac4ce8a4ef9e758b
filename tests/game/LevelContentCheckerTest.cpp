/*
 * Writes small sets of level content to disk and checks which problems LevelContentChecker reports
 * for them. The main test is a table: for every row the sound set is written anew, one thing in it
 * is broken, and the report must contain a problem at the expected file and field. Loaded
 * resources are cleared before a check, because the files change under the store while the test
 * runs. The other tests cover a sound set, the boot check that throws, and the running scene,
 * which a check must leave alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>
#include <fmt/format.h>

#include "engine/content/ContentError.h"
#include "engine/content/ResourcesStore.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelContentChecker.h"
#include "tests/game/LevelTestFixture.h"

using namespace Quorvane::GameCore;

namespace {

class LevelContentCheckerTest : public leveltest::LevelFixture {
protected:
    // Clears the store first; otherwise a record loaded for an earlier case could stand in for the
    // file just rewritten.
    std::vector<ContentProblem> Check() {
        engine::ResourcesStore::Clear();
        return LevelContentChecker::Check();
    }
    // The names go in as raw JSON, so the caller supplies the quotes. An empty string makes an
    // empty candidate list, and null makes a list with one null entry:
    // {"_levelModulType":"LevelStair","_moduleObject":[null]}.
    std::string Slot(const char* kind, const std::string& names) {
        return std::string(R"({"_levelModulType":")") + kind + R"(","_moduleObject":[)" + names + "]}";
    }
    // A pattern's slots, as the JSON array the pattern record holds.
    static std::string SlotList(std::initializer_list<std::string> slots) { return fmt::format("[{}]", fmt::join(slots, ",")); }
};

TEST_F(LevelContentCheckerTest, ASoundLevelSetHasNoProblem) {
    WriteBasicContent(0.5f);
    WriteRecord("Pictures", R"({"type":"LevelCartoonData","fields":{"_images":["Clock"]}})");
    // Comparing the description with an empty string, rather than counting problems, prints the
    // problems themselves when the test fails.
    EXPECT_EQ(LevelContentChecker::Describe(Check()), "");
}

TEST_F(LevelContentCheckerTest, EachBrokenRuleIsReportedAtItsFileAndField) {
    // One way to break the sound set and where it must be reported. breakIt runs after the basic
    // content is written and overwrites or removes part of it. An empty field accepts a problem at
    // any field of the file.
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::string file;
        std::string field;  // the reported field starts with this
    };
    // The lambdas in the table hold these strings by reference, so they have to live as long as
    // the loop that runs them.
    const std::string floor = Slot("LevelBase", R"("Floor")");
    const std::string stair = Slot("LevelStair", R"("Stair")");
    const std::string coin = Slot("LevelCoin", R"("Coin")");
    // Indexes in the expected fields count from zero. In the case of one template in two slots,
    // Floor fills slot 0 and is named again as the second candidate of the third slot, hence
    // _levelModuls[2]._moduleObject[1]. The floor marker without a collider appears twice because
    // one fault must be reported both at the pattern and at the template. Storey heights 0.5, 10.5
    // and 2.05 each break one limit: at least 1, at most 10, in steps of 0.1.
    const std::vector<Case> cases = {
        {"empty pattern list", [&] { WriteLevelInfo("StartPattern", "[]", 2.0f); }, "records/GameLevelInfoData.json",
         "_levelPatterns"},
        {"missing start pattern",
         [&] { WriteRecord("GameLevelInfoData", R"({"type":"GameLevelInfoData","fields":{"_levelPatterns":["Plain"],"_levelOffset":2}})"); },
         "records/GameLevelInfoData.json", "_startLevel"},
        {"no level data at all", [&] { Remove("records/GameLevelInfoData.json"); }, "records/GameLevelInfoData.json", ""},
        {"pattern without slots", [&] { WritePattern("Plain", "[]"); }, "records/Plain.json", "_levelModuls"},
        {"pattern without scenario",
         [&] { WriteRecord("Plain", R"({"type":"LevelPatternData","fields":{"_levelModuls":[)" + floor + "]}}"); },
         "records/Plain.json", "_levelScenario"},
        {"slot without candidates", [&] { WritePattern("Plain", SlotList({floor, Slot("LevelStair", "")})); },
         "records/Plain.json", "_levelModuls[1]._moduleObject"},
        {"a null candidate", [&] { WritePattern("Plain", SlotList({floor, Slot("LevelStair", "null")})); },
         "records/Plain.json", "_levelModuls[1]._moduleObject[0]"},
        {"one template in two slots",
         [&] { WritePattern("Plain", SlotList({floor, stair, Slot("LevelDecor", R"("Coin","Floor")")})); },
         "records/Plain.json", "_levelModuls[2]._moduleObject[1]"},
        {"start storey without spawn point",
         [&] {
             // The new floor keeps its marker, collider, door and an object to stop, so the spawn
             // point is the one thing it lacks.
             WritePattern("StartPattern", SlotList({Slot("LevelBase", R"("StartFloor")"), stair}), 0.0f, "StartScenario");
             WriteTemplate("StartFloor", R"({"children":[
                 {"name":"Ground","components":[{"type":"FloorLink"},{"type":"BoxCollider"}]},
                 {"name":"Door","components":[{"type":"LevelDoor"}]},{"name":"Lamp","components":[{"type":"ActivebleProbe"}]}]})");
         },
         "records/StartPattern.json", "_levelModuls"},
        {"storey whose floor marker has no box collider",
         [&] { WriteTemplate("Floor", R"({"children":[{"name":"Ground","components":[{"type":"FloorLink"}]}]})"); },
         "records/Plain.json", "_levelModuls"},
        {"floor marker without collider, at the template",
         [&] { WriteTemplate("Floor", R"({"children":[{"name":"Ground","components":[{"type":"FloorLink"}]}]})"); },
         "templates/Floor.json", "Ground"},
        {"floor only after the coin slot", [&] { WritePattern("Plain", SlotList({stair, coin, floor}), 0.5f); },
         "records/Plain.json", "_levelModuls"},
        {"storey height below 1", [&] { WriteLevelInfo("StartPattern", R"(["Plain"])", 0.5f); },
         "records/GameLevelInfoData.json", "_levelOffset"},
        {"storey height above 10", [&] { WriteLevelInfo("StartPattern", R"(["Plain"])", 10.5f); },
         "records/GameLevelInfoData.json", "_levelOffset"},
        {"storey height left out",
         [&] { WriteRecord("GameLevelInfoData", R"({"type":"GameLevelInfoData","fields":{"_startLevel":"StartPattern","_levelPatterns":["Plain"]}})"); },
         "records/GameLevelInfoData.json", "_levelOffset"},
        {"stair standing through the next floor",
         [&] {
             // The box is 3 high and centred at 1.5, so it reaches from 0 to 3. The problem is
             // expected at the storey height, not at the stair's template.
             WriteTemplate("Stair", R"({"children":[{"name":"Steps","position":[3,1.5,0],
                 "components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[0.6,3,1]}},{"type":"StairTrigger"}]}]})");
         },
         "records/GameLevelInfoData.json", "_levelOffset"},
        {"storey height not a multiple of 0.1", [&] { WriteLevelInfo("StartPattern", R"(["Plain"])", 2.05f); },
         "records/GameLevelInfoData.json", "_levelOffset"},
        {"coin chance above 1", [&] { WritePattern("Plain", SlotList({floor, coin}), 1.5f); }, "records/Plain.json",
         "_coinChanse"},
        {"coin chance below 0", [&] { WritePattern("Plain", SlotList({floor, coin}), -0.25f); }, "records/Plain.json",
         "_coinChanse"},
        {"decor record with no picture",
         [&] { WriteRecord("Pictures", R"({"type":"LevelCartoonData","fields":{"_images":[]}})"); }, "records/Pictures.json",
         "_images"},
        {"quiet storey without door", [&] { WritePattern("Plain", SlotList({floor, stair}), 0.0f, "NoActiveScenario"); },
         "records/Plain.json", "_levelScenario"},
        {"start storey without an object to stop",
         [&] {
             // The counterpart of the spawn point case: marker, collider, spawn point and door are
             // there, and the object to stop is left out.
             WriteTemplate("StartFloor", R"({"children":[
                 {"name":"Ground","components":[{"type":"FloorLink"},{"type":"BoxCollider"}]},
                 {"name":"Spawn","components":[{"type":"SpawnPointLink"}]},{"name":"Door","components":[{"type":"LevelDoor"}]}]})");
         },
         "records/StartPattern.json", "_levelScenario"},
        {"module switched off at its root", [&] { WriteTemplate("Stair", R"({"active":false})"); }, "templates/Stair.json",
         "active"},
        {"malformed record", [&] { WriteRecord("Plain", "{\"type\":"); }, "records/Plain.json", ""},
        {"unknown component", [&] { WriteTemplate("Stair", R"({"components":[{"type":"StairTriger"}]})"); },
         "templates/Stair.json", "components[0].type"},
        {"decor naming a record that is not there",
         [&] {
             // LevelCartoon is the second component, so the expected path names components[1] with
             // its type and then the first entry of the list.
             WriteTemplate("Decor", R"({"components":[{"type":"SpriteRenderer"},{"type":"LevelCartoon","fields":{"_objectData":["Nope"]}}]})");
         },
         "templates/Decor.json", "components[1] (LevelCartoon).fields._objectData[0]"},
        {"decor naming no record",
         [&] { WriteTemplate("Decor", R"({"children":[{"name":"Picture","components":[{"type":"LevelCartoon"}]}]})"); },
         "templates/Decor.json", "Picture (LevelCartoon)._objectData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders go before the basic content is written, since a file left by the previous
        // case could hide or add a problem. The break has to come last, or the basic content would
        // overwrite it.
        std::filesystem::remove_all(root / "templates");
        std::filesystem::remove_all(root / "records");
        WriteBasicContent(0.5f);
        c.breakIt();
        std::vector<ContentProblem> problems = Check();
        bool found = false;
        // rfind at position 0 is a starts-with test. Further problems are allowed, because one
        // break can violate several rules.
        for (const ContentProblem& p : problems)
            found = found || (p.file == c.file && p.field.rfind(c.field, 0) == 0);
        EXPECT_TRUE(found) << "expected " << c.file << ": " << c.field << "...; got\n"
                           << LevelContentChecker::Describe(problems);
    }
}

TEST_F(LevelContentCheckerTest, BootRefusesBrokenContentWithEveryProblemInTheMessage) {
    WriteBasicContent();
    // Breaks two rules in a single record, the empty pattern list and a storey height below 1. The
    // message must count two and name both, so the check may not stop at the first.
    WriteLevelInfo("StartPattern", "[]", 0.5f);
    // RequireValid is called directly here, without the Check helper, so the store has to be
    // cleared by hand.
    engine::ResourcesStore::Clear();
    try {
        LevelContentChecker::RequireValid();
        FAIL() << "broken content was accepted";
    } catch (const engine::ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("2 rule(s)"), std::string::npos) << what;
        EXPECT_NE(what.find("records/GameLevelInfoData.json: _levelPatterns:"), std::string::npos) << what;
        EXPECT_NE(what.find("records/GameLevelInfoData.json: _levelOffset:"), std::string::npos) << what;
    }
}

TEST_F(LevelContentCheckerTest, CheckingLeavesTheRunningSceneAsItWas) {
    WriteBasicContent();
    engine::Scene scene;
    // One object gives the count something to compare with: after the check it must still be 1,
    // and this scene must still be the active one.
    scene.CreateGameObject("Existing");
    EXPECT_TRUE(Check().empty());
    EXPECT_EQ(&engine::Scene::Active(), &scene);
    EXPECT_EQ(scene.ObjectCount(), 1);
}

} // namespace
