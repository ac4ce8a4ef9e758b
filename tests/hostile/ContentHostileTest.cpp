// Damaged content given to the real executable: a copy of the shipped folder with one file changed,
// checked with --check-content and booted. Each must be refused with exit 3, naming file and field,
// in both; the shipped folder itself passes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/hostile/HostileProcess.h"

namespace fs = std::filesystem;

namespace {

// One change to the copied content. With `from` given, only its first occurrence is replaced, so
// the text must be specific enough to hit the intended field. With `from` empty, `to` becomes the
// whole file, which is created if it is not there.
struct Edit {
    std::string file;  // under the content folder
    std::string from;  // text replaced (the whole file when empty)
    std::string to;
};

// A named set of edits and the error they must lead to. The name becomes both the test's name and
// part of a folder name, so it is kept to letters and digits and must be unique within its suite.
struct ContentCase {
    const char* name;
    std::vector<Edit> edits;
    std::string saying;  // "file: field: message", or the part of it that matters
};

// GoogleTest finds this by argument type and prints the case name in its output; without it a case
// would be dumped as raw bytes.
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

// Builds a template of nested children that is valid JSON at whatever depth. Deep(3) opens the
// root and two children named "C", puts "active" in the innermost one, closes the two children
// with "}]" each and the root with the last "}". It loops instead of recursing, so 20000 levels
// cost this program no stack.
std::string Deep(std::size_t levels) {
    std::string text = R"({"name": "Deep", )";
    for (std::size_t i = 1; i < levels; ++i) text += R"("children": [{"name": "C", )";
    text += R"("active": true)";
    for (std::size_t i = 1; i < levels; ++i) text += "}]";
    return text + "}";
}

// Reads from the source tree, not from a test's copy, because the cases are put together before
// any fixture has made one. A file that cannot be opened gives an empty string, not an error.
std::string ShippedText(const std::string& file) {
    std::ifstream in(fs::path(QUORVANE_SOURCE_DIR) / "content" / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<ContentCase> Cases() {
    // Writes a complete TrapData record around one value, for cases that replace the whole file.
    // The value is passed as text, so it goes into the JSON exactly as written.
    const auto reload = [](const char* value) {
        return std::string(R"({"type": "TrapData", "fields": {"_dataInfo": {"trapValue": )") + value + "}}}";
    };
    // A shop longer than the profile's unlock string: its last characters could be paid for and never owned.
    std::string shop = R"({"type": "CharacterImageData", "fields": {"_characterItems": [)";
    // Six characters above the limit of 1024, each with a valid picture and price, so the length
    // is the only thing wrong with the table.
    for (int i = 0; i < 1030; ++i) shop += std::string(i ? ", " : "") + R"({"characterImage": "Character_Archer", "unlockCost": 10})";
    shop += "]}}";
    // Read once here so that the cases below can cut the shipped text in half, which leaves its
    // outer object unclosed.
    const std::string scene = ShippedText("scene.json");
    const std::string showcase = ShippedText("showcase.json");
    // Each case changes one file, so the refusal can only come from that change. The expected text
    // may stop early where the rest of the message does not matter, but it has to tell the case
    // apart: the comma in "it is 4," keeps a longer number such as 4.5 from matching. When shipped
    // content changes, the `from` texts and the quoted figures, such as the stair top at 4.4, have
    // to follow.
    return {
        {"CannonReloadZero", {{"records/Level/CannonReloadShort.json", "", reload("0")}},
         "records/Level/CannonReloadShort.json: _dataInfo.trapValue: a cannon's reload lies within 0.1 to 60 seconds"},
        {"CannonReloadNegative", {{"records/Level/CannonReloadShort.json", "", reload("-5")}},
         "records/Level/CannonReloadShort.json: _dataInfo.trapValue: a cannon's reload"},
        {"PlayerSpeedHuge", {{"records/Characters/PlayerSpeed.json", R"("_characterSpeed": 3.5)", R"("_characterSpeed": 1e30)"}},
         "records/Characters/PlayerSpeed.json: fields._characterSpeed: a speed lies within 1 to 20"},
        {"PlayerSpeedZero", {{"records/Characters/PlayerSpeed.json", R"("_characterSpeed": 3.5)", R"("_characterSpeed": 0)"}},
         "records/Characters/PlayerSpeed.json: fields._characterSpeed: a speed lies within 1 to 20"},
        // Content that loads but cannot be played: the player never leaves the stair, no button can
        // be pressed, no tower is drawn, the game freezes on a low cannon.
        {"StoreyHeightLeftOut", {{"records/GameLevelInfoData.json", ",\n    \"_levelOffset\": 4.5", ""}},
         "records/GameLevelInfoData.json: _levelOffset: the storey height is not written"},
        {"StoreyHeightOne", {{"records/GameLevelInfoData.json", R"("_levelOffset": 4.5)", R"("_levelOffset": 1.0)"}},
         "records/GameLevelInfoData.json: _levelOffset: the storey height must match the stairs: it is 1, but the stair "
         "volume's top stands at 4.4 (in templates/Level/StoreyStair.json: Stair)"},
        {"StoreyHeightThree", {{"records/GameLevelInfoData.json", R"("_levelOffset": 4.5)", R"("_levelOffset": 3.0)"}},
         "records/GameLevelInfoData.json: _levelOffset: the storey height must match the stairs: it is 3"},
        {"StoreyLowerThanItsStair", {{"records/GameLevelInfoData.json", R"("_levelOffset": 4.5)", R"("_levelOffset": 4.0)"}},
         "records/GameLevelInfoData.json: _levelOffset: the storey height must match the stairs: it is 4,"},
        {"CanvasReferenceSpeck", {{"scene.json", R"({"type": "Canvas"})", R"({"type": "Canvas", "fields": {"referenceResolution": [1e-30, 1e-30]}})"}},
         "(Canvas).fields.referenceResolution: each side lies within 100 to 10000"},
        {"CameraFieldOfViewZero", {{"scene.json", R"("fieldOfView": 60)", R"("fieldOfView": 0)"}},
         "(Camera).fields.fieldOfView: a field of view lies within 1 to 179 degrees"},
        {"AnimatorStateOfNoLength", {{"templates/Level/TrapCannonLow.json", R"("length": 0.3)", R"("length": 1e-30)"}},
         "templates/Level/TrapCannonLow.json: children[0].components[0] (Animator).fields.states[1].length: a state lasts at least 0.01 seconds"},
        {"ShopLongerThanTheProfile", {{"records/CharacterImageData.json", "", shop}},
         "records/CharacterImageData.json: fields._characterItems: 1030 characters, more than a profile can hold (1024)"},
        {"RollingBallThroughThePlayer", {{"templates/Level/TrapCannonBallRolling.json", R"("_force": 1.8)", R"("_force": 60)"}},
         "templates/Level/TrapCannonBallRolling.json: . (CannonProjectile)._force: at 60 units a second"},
        {"FloorScaleZero",
         {{"templates/Level/StoreyBaseMint.json", R"("position": [0, -0.15, 0],)", R"("position": [0, -0.15, 0], "scale": [1, 0, 1],)"}},
         "templates/Level/StoreyBaseMint.json: children[0].scale: each axis is 0.001 to 1000"},
        {"FloorBoxFlat", {{"templates/Level/StoreyBaseMint.json", R"("size": [9.0, 0.3, 3.0])", R"("size": [9.0, 0, 3.0])"}},
         "templates/Level/StoreyBaseMint.json: children[0].components[1] (BoxCollider).fields.size: each side of a box is more than 0"},
        {"NoPlayerSkins", {{"records/PlayerSkinsData.json", "", R"({"type": "PlayerSkinsData", "fields": {"_playerSkins": []}})"}},
         "records/PlayerSkinsData.json: fields._playerSkins: the list needs a skin for the first character"},
        {"ProjectileWithoutItsComponent",
         {{"templates/Level/TrapCannon.json", R"("_projectile": "Level/TrapCannonBall")", R"("_projectile": "Level/StoreyBaseMint")"}},
         "fields._projectile: the template \"StoreyBaseMint\" has no CannonProjectile on its root"},
        {"EmptyScene", {{"scene.json", "", R"({"objects": []})"}},
         "scene.json: objects: no object named \"StartButton\" that takes a press"},
        {"SceneWithoutStartButton", {{"scene.json", R"("name": "StartButton")", R"("name": "StartButtn")"}},
         "scene.json: objects: no object named \"StartButton\" that takes a press"},
        {"SceneWithoutTapArea", {{"scene.json", R"("name": "InputArea")", R"("name": "InputAria")"}},
         "scene.json: objects: no object named \"InputArea\""},
        {"SceneCutInHalf", {{"scene.json", "", scene.substr(0, scene.size() / 2)}}, "scene.json: malformed JSON"},
        {"ShowcaseCutInHalf", {{"showcase.json", "", showcase.substr(0, showcase.size() / 2)}}, "showcase.json: malformed JSON"},
        {"ShowcaseWithoutCamera", {{"showcase.json", "", R"({"objects": [{"name": "Sun"}]})"}},
         "showcase.json: objects: no Camera component"},
        {"KeyWrittenTwice", {{"records/Characters/PlayerSpeed.json", R"("_characterSpeed": 3.5)", R"("_characterSpeed": 3.5, "_characterSpeed": 9)"}},
         "records/Characters/PlayerSpeed.json: fields._characterSpeed: the key is written twice in one object"},
        {"NestedTwentyThousandDeep", {{"templates/Deep.json", "", Deep(20000)}},
         "templates/Deep.json: children[0]"},
    };
}

// Gives each case a private copy of the shipped content with its edits applied, and removes it
// afterwards. Both the refused and the playable cases run on this set-up.
class ContentHostileTest : public ::testing::TestWithParam<ContentCase> {
protected:
    void SetUp() override {
        // The process id and the case name together keep tests that run at the same time in
        // separate processes out of each other's folders.
        dir = fs::temp_directory_path() / ("quorvane-hostile-content-" + std::to_string(::getpid()) + "-" + GetParam().name);
        // A run that was killed may have left a folder with this name. fs::copy reports an error
        // for files that already exist, so the old folder goes first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(QUORVANE_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
        for (const Edit& e : GetParam().edits) {
            const fs::path path = dir / "content" / e.file;
            std::string text;
            if (!e.from.empty()) {
                // Binary mode on reading and writing keeps all bytes outside the edit as they were
                // shipped.
                std::ifstream in(path, std::ios::binary);
                text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                const std::size_t at = text.find(e.from);
                // Without this, an edit whose text has gone from the shipped file could not do its
                // damage, and the cause would be hard to see. A fatal failure in SetUp also makes
                // GoogleTest skip the test body.
                ASSERT_NE(at, std::string::npos) << e.file << " no longer holds " << e.from;
                text.replace(at, e.from.size(), e.to);
            } else {
                text = e.to;
            }
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the game is started on the folder.
            std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        }
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Runs the same damaged folder through both ways in, because a fault caught only by the check
// could still reach a player through the boot. The two runs must agree on the exit code and on the
// message.
TEST_P(ContentHostileTest, IsRefusedByTheCheckAndTheBootNamingFileAndField) {
    const ContentCase& c = GetParam();
    // Relative to the content folder, as the check prints files for an absolute one.
    const hostile::Outcome check = hostile::RunGame({"--check-content", "--content", (dir / "content").string()}, dir / "check.txt");
    // A hang ends the test here, ahead of the comparisons and the boot.
    ASSERT_FALSE(check.hung);
    EXPECT_EQ(check.exitCode, 3) << check.err.substr(0, 2000);
    // The expected text may stand anywhere in the error output. What is printed on failure is cut
    // to 2000 characters, so that a very long message does not flood the log.
    EXPECT_NE(check.err.find(c.saying), std::string::npos) << check.err.substr(0, 2000);

    // The data folder lies inside the case's own folder, so each boot starts without earlier data
    // and TearDown removes whatever it leaves. Five frames are enough here, since the refusal is
    // expected before play.
    const hostile::Outcome boot = hostile::RunGame({"--headless", "--offline", "--frames", "5", "--data-dir", (dir / "data").string(),
                                                    "--content", (dir / "content").string()},
                                                   dir / "boot.txt");
    ASSERT_FALSE(boot.hung);
    EXPECT_EQ(boot.exitCode, 3) << boot.err.substr(0, 2000);
    EXPECT_NE(boot.err.find(c.saying), std::string::npos) << boot.err.substr(0, 2000);
}

// Names each test after its case instead of its position, so a case can be picked by filter and
// keeps its name when others are added before it.
INSTANTIATE_TEST_SUITE_P(Content, ContentHostileTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

// Content the game plays as it means: refusing it would be a fault of the check.
class ContentHostilePlayableTest : public ContentHostileTest {};

// The counterpart of the refusal test: the same edits and the same two runs, but both must end
// with 0. It needs a fixture class of its own, because every TEST_P of a fixture runs for all the
// values given to it, and these cases must not meet the refusal test.
TEST_P(ContentHostilePlayableTest, PassesTheCheckAndBoots) {
    const hostile::Outcome check = hostile::RunGame({"--check-content", "--content", (dir / "content").string()}, dir / "check.txt");
    ASSERT_FALSE(check.hung);
    EXPECT_EQ(check.exitCode, 0) << check.err.substr(0, 2000);
    const hostile::Outcome boot = hostile::RunGame({"--headless", "--offline", "--frames", "5", "--data-dir", (dir / "data").string(),
                                                    "--content", (dir / "content").string()},
                                                   dir / "boot.txt");
    ASSERT_FALSE(boot.hung);
    EXPECT_EQ(boot.exitCode, 0) << boot.err.substr(0, 2000);
}

// These values sit on the accepted side of limits tested above: a rolling ball passes at 25 and is
// refused at 60, and a storey passes at 4.4, the exact height of the stair's top, and is refused
// at 4.0. The expected message is left empty because this test does not read it.
INSTANTIATE_TEST_SUITE_P(
    Content, ContentHostilePlayableTest,
    ::testing::Values(
        // A ball at 25 units a second moves 0.57 a step, well inside the player's box and its own size.
        ContentCase{"RollingBallAtTwentyFive", {{"templates/Level/TrapCannonBallRolling.json", R"("_force": 1.8)", R"("_force": 25)"}}, ""},
        ContentCase{"WallBallAtForty", {{"templates/Level/TrapCannonBall.json", R"("_force": 3.0)", R"("_force": 40)"}}, ""},
        // The stair reaching exactly to the next floor, and a storey much taller than its stair: the
        // player drops the rest onto the floor as it comes down.
        ContentCase{"StoreyAsHighAsItsStair", {{"records/GameLevelInfoData.json", R"("_levelOffset": 4.5)", R"("_levelOffset": 4.4)"}}, ""},
        ContentCase{"StoreyTallerThanItsStair", {{"records/GameLevelInfoData.json", R"("_levelOffset": 4.5)", R"("_levelOffset": 6.0)"}}, ""}),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

// A content file cut short by a full disk can be gigabytes of NULs: it is refused by name before it
// is read (reading it whole ended the check in std::bad_alloc, naming nothing).
TEST(ContentHostileHugeFileTest, AFileOverTheLimitIsRefusedByNameUnread) {
    // No case name is needed in the folder's name, since a single test uses this prefix.
    const fs::path dir = fs::temp_directory_path() / ("quorvane-hostile-huge-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(QUORVANE_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
    // Sparse: three gibibytes on the listing, none on the disk.
    fs::resize_file(dir / "content/templates/Level/StoreyBaseMint.json", std::uintmax_t{3} << 30);
    const hostile::Outcome check = hostile::RunGame({"--check-content", "--content", (dir / "content").string()}, dir / "check.txt");
    // Removed before the first assertion, because ASSERT_FALSE returns at once and would leave the
    // folder behind. The outcome is already held in `check`.
    fs::remove_all(dir);
    ASSERT_FALSE(check.hung);
    EXPECT_EQ(check.exitCode, 3) << check.err.substr(0, 2000);
    // 3 << 30 is 3 * 1073741824 = 3221225472. That is more than a 32-bit int can hold, which is
    // why the shift above is done in std::uintmax_t.
    EXPECT_NE(check.err.find("templates/Level/StoreyBaseMint.json: the file is 3221225472 bytes, more than a content file may hold"),
              std::string::npos)
        << check.err.substr(0, 2000);
}

// The baseline for the refusals: if the unchanged content failed, a case could be refused for a
// reason other than its edit.
TEST(ContentHostileShippedTest, TheShippedContentPasses) {
    const fs::path dir = fs::temp_directory_path() / ("quorvane-hostile-shipped-" + std::to_string(::getpid()));
    // Only the check's output goes here. The content is read straight from the source tree,
    // without a copy, as nothing in it is changed.
    fs::create_directories(dir);
    const hostile::Outcome check =
        hostile::RunGame({"--check-content", "--content", QUORVANE_SOURCE_DIR "/content"}, dir / "check.txt");
    // Cleared away before the expectation; the error text to print is already in `check`.
    fs::remove_all(dir);
    EXPECT_EQ(check.exitCode, 0) << check.err;
}

} // namespace
