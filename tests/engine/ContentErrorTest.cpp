/*
 * Feeds faulty templates, records and scene files to the content loader and checks that each fault
 * is reported as a ContentError naming the file, the place inside it and the reason. A table of
 * cases holds the files to write, the loading step to run and the expected report, and one test
 * walks it. Every case starts from an empty content folder and a cleared store, and must leave its
 * scene without objects. A separate test builds the deepest object tree that is still accepted, so
 * the nesting limit is checked from both sides.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/Instantiate.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "tests/engine/ContentFixture.h"

using namespace engine;

namespace {

// Selects the call that should throw. The Instantiate step loads the template first and then
// builds it, so a case using it passes whether the fault surfaces while loading or while building.
enum class Action { LoadTemplate, Instantiate, LoadInfo, LoadPattern, LoadScene };

// One fault, with the files that cause it and the report it must give. The file and the field are
// compared exactly, while the message needs to contain the given text, so wording around it may
// change without touching the table.
struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;  // path under the content root → text
    Action action;
    // Left empty for scene cases, because the scene loader is given no name.
    std::string name;        // template or record to load
    // Not always the file that was asked for: a fault inside a record that another one refers to
    // belongs to the referred record's file.
    std::string file;        // the file the error must name, under the content root
    // Empty when the fault concerns the file as a whole, as with a missing file or malformed JSON,
    // where there is no field to point at.
    std::string field;       // the place in it
    std::string message;     // part of the message
};

// An object tree `levels` generations deep: {"children": [{"name": "C", "children": [ ... ]}]}.
std::string NestedChildren(std::size_t levels) {
    // The root counts as the first generation, so both loops run levels - 1 times: one opens a
    // list and a child object, the other closes them in reverse. With levels = 2 the text is
    // {"children": [{"name": "C", "active": true}]}. The innermost "active" key gives the last
    // object something to hold after the comma that the opening text leaves behind.
    std::string text = "{";
    for (std::size_t i = 1; i < levels; ++i) text += R"("children": [{"name": "C", )";
    text += R"("active": true)";
    for (std::size_t i = 1; i < levels; ++i) text += "}]";
    return text + "}";
}

// With times = 0 the result is empty, which NestedChildrenWhere relies on for a single level.
std::string Repeat(std::string_view part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

// The place of the object that many steps below the root, in the form errors use: 2 gives
// children[0].children[0]. The first step has no leading dot, so it is written apart. levels must
// be at least 1, because levels - 1 is unsigned and would wrap round at 0.
std::string NestedChildrenWhere(std::size_t levels) { return "children[0]" + Repeat(".children[0]", levels - 1); }

// The table runs from faults of the text itself (depth, repeated keys, syntax) through templates,
// their field values and the references they make, to records and whole scenes. References show
// whose file is blamed: a name that leads nowhere is reported where it is written, such as "B" in
// Info.json, while a bad value inside a record that does exist is reported in that record, such as
// _coinChanse in A.json. Names like "lenght" or "chlidren" are misspelt on purpose, so don't
// correct them.
std::vector<Case> Cases() {
    // The limit counts objects and lists together. A tree of n generations nests 2n - 1 deep, as
    // each child adds a list and an object: 32 generations give 63, and 33 give 65, so the object
    // at the 32nd children[0] is the first one refused. In the list case the root and "fields"
    // take two levels, so the 62nd list is the 64th level and the 63rd, at "[0]" repeated 62
    // times, is too deep. That text is never closed either, so the depth must be reported before
    // the parser reaches the broken end.
    return {
        // The deepest tree a content file may hold builds; one generation more is refused where it starts.
        {"objects nested beyond the limit", {{"templates/Coin.json", NestedChildren(33)}}, Action::LoadTemplate, "Coin",
         "templates/Coin.json", NestedChildrenWhere(32), "nested deeper than 64 levels"},
        {"objects nested thousands deep", {{"templates/Coin.json", NestedChildren(20000)}}, Action::LoadTemplate, "Coin",
         "templates/Coin.json", NestedChildrenWhere(32), "nested deeper than 64 levels"},
        {"lists nested beyond the limit",
         {{"records/Info.json", R"({"type": "LevelInfoData", "fields": {"_levelOffset": )" + std::string(100000, '[')}},
         Action::LoadInfo, "Info", "records/Info.json", "fields._levelOffset" + Repeat("[0]", 62), "nested deeper than 64 levels"},
        {"key written twice", {{"records/Info.json", R"({"type": "LevelInfoData", "fields": {"_levelOffset": 2, "_levelOffset": 3}})"}},
         Action::LoadInfo, "Info", "records/Info.json", "fields._levelOffset", "the key is written twice"},
        {"key written twice deep in a scene",
         {{"scene.json", R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C", "active": true, "active": false}]}]})"}},
         Action::LoadScene, "", "scene.json", "objects[1].children[0].active", "the key is written twice"},
        {"malformed template", {{"templates/Coin.json", R"({"components": [ {"type": "Probe" ]})"}},
         Action::LoadTemplate, "Coin", "templates/Coin.json", "", "malformed JSON"},
        {"template missing", {}, Action::LoadTemplate, "Coin", "templates/Coin.json", "", "file not found"},
        {"unknown component type",
         {{"templates/Coin.json", R"({"components": [{"type": "Probe"}, {"type": "CoinTriger"}]})"}},
         Action::LoadTemplate, "Coin", "templates/Coin.json", "components[1].type",
         "unknown component type \"CoinTriger\""},
        {"unknown component type in a child",
         {{"templates/Coin.json", R"({"children": [{"name": "V", "components": [{"type": "Nope"}]}]})"}},
         Action::LoadTemplate, "Coin", "templates/Coin.json", "children[0].components[0].type", "unknown component type"},
        {"child without a name", {{"templates/Coin.json", R"({"children": [{"active": true}]})"}},
         Action::LoadTemplate, "Coin", "templates/Coin.json", "children[0].name", "needs a name"},
        {"misspelt object key", {{"templates/Coin.json", R"({"chlidren": []})"}}, Action::LoadTemplate, "Coin",
         "templates/Coin.json", "chlidren", "unknown key"},
        {"position of the wrong shape", {{"templates/Coin.json", R"({"position": [0, 1]})"}}, Action::LoadTemplate,
         "Coin", "templates/Coin.json", "position", "expected [x, y, z]"},
        {"wrong field type",
         {{"templates/Coin.json", R"({"components": [{"type": "Probe"}, {"type": "Probe", "fields": {"speed": "fast"}}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[1] (Probe).fields.speed", "expected a number"},
        {"whole number expected", {{"templates/Coin.json", R"({"components": [{"type": "Probe", "fields": {"count": 1.5}}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.count", "expected a whole number"},
        {"array element of the wrong type",
         {{"templates/Coin.json", R"({"components": [{"type": "Probe", "fields": {"numbers": [1, true]}}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.numbers[1]", "expected a whole number"},
        {"unknown enum value", {{"templates/Coin.json", R"({"components": [{"type": "Probe", "fields": {"kind": "Coins"}}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.kind", "unknown value \"Coins\""},
        {"enum number that is no value", {{"templates/Coin.json", R"({"components": [{"type": "Probe", "fields": {"kind": 3}}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.kind", "3 is not a value"},
        {"bad colour", {{"templates/Coin.json", R"({"components": [{"type": "Probe", "fields": {"tint": "#12345"}}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.tint", "expected [r, g, b, a]"},
        {"misspelt field", {{"templates/Coin.json", R"({"components": [{"type": "Probe", "fields": {"sped": 2}}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.sped", "unknown field"},
        {"path to nothing",
         {{"templates/Coin.json",
           R"({"children": [{"name": "A", "components": [{"type": "Probe", "fields": {"partner": "../B"}}]}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "children[0].components[0] (Probe).fields.partner",
         "no object at \"../B\""},
        {"path above the copy", {{"templates/Coin.json", R"({"components": [{"type": "Probe", "fields": {"target": "../.."}}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.target", "no object at"},
        {"path to an object without the component",
         {{"templates/Coin.json",
           R"({"components": [{"type": "Probe", "fields": {"fx": "Visual"}}], "children": [{"name": "Visual"}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.fx", "has no ParticleSystem"},
        {"missing record named in a template",
         {{"templates/Coin.json", R"({"components": [{"type": "Probe", "fields": {"data": "Nope"}}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.data", "no record named \"Nope\""},
        {"missing template named in a template",
         {{"templates/Coin.json", R"({"components": [{"type": "Probe", "fields": {"spawn": "Nope"}}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.spawn",
         "no template named \"Nope\""},
        {"record of the wrong type named in a template",
         {{"templates/Coin.json", R"({"components": [{"type": "Probe", "fields": {"data": "P"}}]})"},
          {"records/P.json", R"({"type": "PatternData"})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.data",
         "record \"P\" is a PatternData, expected LevelInfoData"},
        {"record missing", {}, Action::LoadInfo, "GameLevelInfoData", "records/GameLevelInfoData.json", "", "file not found"},
        {"malformed record", {{"records/Info.json", R"({"type": "LevelInfoData", "fields": {,}})"}}, Action::LoadInfo,
         "Info", "records/Info.json", "", "malformed JSON"},
        {"number beyond a double", {{"records/Info.json", R"({"type": "LevelInfoData", "fields": {"_levelOffset": 1e3088}})"}},
         Action::LoadInfo, "Info", "records/Info.json", "", "malformed JSON: number overflow parsing '1e3088'"},
        {"record of an unknown type", {{"records/Info.json", R"({"type": "LevelInfo"})"}}, Action::LoadInfo, "Info",
         "records/Info.json", "type", "unknown record type \"LevelInfo\""},
        {"record loaded as another type", {{"records/Info.json", R"({"type": "PatternData"})"}}, Action::LoadInfo,
         "Info", "records/Info.json", "type", "is a PatternData, expected LevelInfoData"},
        {"record field of the wrong type",
         {{"records/Info.json", R"({"type": "LevelInfoData", "fields": {"_levelOffset": [1]}})"}}, Action::LoadInfo,
         "Info", "records/Info.json", "fields._levelOffset", "expected a number"},
        {"record naming a missing record",
         {{"records/Info.json", R"({"type": "LevelInfoData", "fields": {"_levelPatterns": ["A", "B"]}})"},
          {"records/A.json", R"({"type": "PatternData"})"}},
         Action::LoadInfo, "Info", "records/Info.json", "fields._levelPatterns[1]", "no record named \"B\""},
        {"fault inside a record named by another is reported at its own file",
         {{"records/Info.json", R"({"type": "LevelInfoData", "fields": {"_startLevel": "A"}})"},
          {"records/A.json", R"({"type": "PatternData", "fields": {"_coinChanse": "half"}})"}},
         Action::LoadInfo, "Info", "records/A.json", "fields._coinChanse", "expected a number"},
        {"fault inside a plain value of a record",
         {{"records/P.json",
           R"({"type": "PatternData", "fields": {"_levelModuls": [{"_levelModulType": "Coin", "_moduleObject": ["T"]}]}})"}},
         Action::LoadPattern, "P", "records/P.json", "fields._levelModuls[0]._moduleObject[0]", "no template named \"T\""},
        {"enum number in a plain value of a record",
         {{"records/P.json", R"({"type": "PatternData", "fields": {"_levelModuls": [{"_levelModulType": 9}]}})"}},
         Action::LoadPattern, "P", "records/P.json", "fields._levelModuls[0]._levelModulType", "9 is not a value"},
        {"record name climbing out of its folder",
         {{"templates/Coin.json", R"({"components": [{"type": "Probe", "fields": {"data": "../templates/Coin"}}]})"}},
         Action::Instantiate, "Coin", "templates/Coin.json", "components[0] (Probe).fields.data", "not a valid record name"},
        {"scene: absolute path to nothing",
         {{"scene.json", R"({"objects": [{"name": "Canvas"},
             {"name": "Player", "components": [{"type": "Probe", "fields": {"target": "/Canvas/StartButton"}}]}]})"}},
         Action::LoadScene, "", "scene.json", "objects[1].components[0] (Probe).fields.target",
         "no object at \"/Canvas/StartButton\""},
        {"scene: unknown component type",
         {{"scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})"}}, Action::LoadScene, "",
         "scene.json", "objects[0].components[0].type", "unknown component type"},
        {"scene: malformed", {{"scene.json", R"({"objects": [}")"}}, Action::LoadScene, "", "scene.json", "",
         "malformed JSON"},
        {"scene: no object list", {{"scene.json", R"({"object": []})"}}, Action::LoadScene, "", "scene.json", "object",
         "unknown key"},
    };
}

// Adds nothing to the content fixture, which supplies the root folder and Write, except a suite
// name of its own.
class ContentErrorTest : public ContentFixture {};

TEST_F(ContentErrorTest, TheDeepestTreeTheLimitAllowsBuilds) {
    // 32 generations nest 63 levels deep, just inside the limit of 64; the table's first case has
    // one generation more.
    Write("templates/Coin.json", NestedChildren(32));
    Scene scene;
    GameObject* copy = Instantiate(*ResourcesStore::LoadTemplate("Coin"));
    // Starts at 1 for the root, then follows the first child down until an object has none. Each
    // object here has at most one child, so this path is the whole tree.
    int depth = 1;
    for (Transform* t = &copy->transform(); !t->children().empty(); t = t->children().front()) ++depth;
    EXPECT_EQ(depth, 32);
}

TEST_F(ContentErrorTest, EveryFaultNamesItsFileAndField) {
    for (const Case& c : Cases()) {
        // Names the row in any failure below, since all rows share the same lines of code.
        SCOPED_TRACE(c.label);
        // Rows reuse names such as "Coin" and "Info", so anything the store still held from the
        // row before could be returned in place of the new file.
        ResourcesStore::Clear();
        // Old files have to go too, or the cases that expect "file not found" would find the
        // Coin.json of an earlier row.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        for (const auto& [path, text] : c.files) Write(path, text);
        // A new scene for each row, declared outside the try block so that its objects can still
        // be counted after the exception.
        Scene scene;
        try {
            switch (c.action) {
            case Action::LoadTemplate: ResourcesStore::LoadTemplate(c.name); break;
            // The template is loaded inside the try block as well, so a fault in either call is
            // caught and compared.
            case Action::Instantiate: Instantiate(*ResourcesStore::LoadTemplate(c.name)); break;
            case Action::LoadInfo: ResourcesStore::Load<contenttest::LevelInfoData>(c.name); break;
            case Action::LoadPattern: ResourcesStore::Load<contenttest::PatternData>(c.name); break;
            case Action::LoadScene: SceneLoader::Load(scene); break;
            }
            // Records the missing exception without ending the test, so one broken row doesn't
            // hide the results of those after it.
            ADD_FAILURE() << "no ContentError";
        } catch (const ContentError& e) {
            // The error carries the full path, not the one relative to the content root, so the
            // expected path is joined to the root first.
            EXPECT_EQ(e.file(), (root / c.file).string());
            // An exact match, so a place that is too general, such as the component without its
            // field, fails the row.
            EXPECT_EQ(e.field(), c.field);
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
            // The full text carries all three, for a log line or a checker's report.
            std::string what = e.what();
            EXPECT_NE(what.find(e.file()), std::string::npos);
            // For rows with an empty field this holds for any text; the comparison with e.field()
            // above is what checks them.
            EXPECT_NE(what.find(c.field), std::string::npos);
        }
        // A failed build leaves nothing in the scene.
        EXPECT_EQ(scene.ObjectCount(), 0);
    }
}

} // namespace
