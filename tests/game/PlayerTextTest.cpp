// Every text a player reads lives in content, in a table per language: the shipped tables keep their
// rules, the checker finds what breaks them, and no player-facing source carries prose of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/content/ResourcesStore.h"
#include "engine/content/StringTable.h"
#include "game/ui/StringTableChecker.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

namespace {

using Quorvane::UI::StringTableChecker;

TEST(PlayerTextTest, TheShippedTablesKeepTheirRulesAndEveryIdTheCodeAsksFor) {
    const std::filesystem::path content = engine::ResourcesStore::DefaultContentRoot();
    for (const auto& problem : StringTableChecker::Check(content)) ADD_FAILURE() << problem.ToString();
    EXPECT_GE(engine::StringTable::Available(content).size(), 2u) << "English and at least one more language";
}

TEST(PlayerTextTest, TheCheckerNamesTheTableAndTheKeyOfEachFault) {
    testsupport::TempDir dir{"quorvane-strings-check"};
    std::filesystem::create_directories(dir.path() / "strings");
    std::ofstream(dir.path() / "scene.json") << R"({"children": [{"components": [{"type": "Text", "fields": {"text": "PLAY"}}]}]})";
    std::ofstream(dir.path() / "strings" / "en.json")
        << R"({"shop.missing": "{0} more coins", "mouse:PLAY": "CLICK PLAY", "mouse:GONE": "Click it"})";
    std::ofstream(dir.path() / "strings" / "de.json")
        << R"({"PLAY": "SPIELEN", "shop.missing": "Noch Münzen", "PLAYY": "x", "shop.mising": "y"})";
    std::ofstream(dir.path() / "strings" / "fr.json") << "{oops";
    std::vector<std::string> found;
    for (const auto& p : StringTableChecker::Check(dir.path())) found.push_back(p.file + " " + p.field);
    EXPECT_EQ(found,
              (std::vector<std::string>{"strings/en.json mouse:GONE", "strings/de.json PLAYY", "strings/de.json shop.mising",
                                        "strings/de.json shop.missing", "strings/fr.json "}));

    std::filesystem::remove(dir.path() / "strings" / "en.json");
    const auto problems = StringTableChecker::Check(dir.path());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "strings/en.json");
}

// What the player-facing code hands the screen: a literal inside a SetText/DrawText/snprintf call, a
// returned or assigned line, or a named text constant, must be an id of the tables (or digits and
// signs), never words.
TEST(PlayerTextTest, NoPlayerFacingSourceCarriesWordsOfItsOwn) {
    const std::filesystem::path source = engine::ResourcesStore::DefaultContentRoot().parent_path();
    const std::regex call(R"re((?:(?:SetText|DrawText|DrawTextOutlined|SetAdsReason|snprintf)\s*\(|\breturn\s|\bline\s*=)([^;]*))re");
    const std::regex constant(R"re(constexpr\s+(?:const\s+char\s*\*|std::string_view)\s*\w*(Reason|Title|Text|Label|Caption|Line)\s*=\s*("[^"]*"))re");
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    // Words: two letters in a row. Ids are dotted lower case, object names run together in
    // PascalCase ("SettingButton"); "X" and ">" stand for icons.
    const std::regex words(R"([A-Za-z]{2})");
    const std::regex objectName(R"([A-Z][a-z0-9]+([A-Z][a-z0-9]*)+)");
    const std::regex id(R"([a-z][A-Za-z0-9]*(\.[A-Za-z0-9]+)+)");
    std::vector<std::string> found;
    for (const char* folder : {"game/ui", "game/fx", "session"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string code = testsupport::ReadFile(entry.path());
            // The session's files that put nothing on screen (trace, replays) speak to developers.
            if (std::string_view(folder) == "session" && code.find("DrawText(") == std::string::npos) continue;
            std::istringstream lines(code);
            std::string line;
            for (int number = 1; std::getline(lines, line); ++number) {
                std::string spans;
                for (auto m = std::sregex_iterator(line.begin(), line.end(), call); m != std::sregex_iterator(); ++m) spans += (*m)[1];
                for (auto m = std::sregex_iterator(line.begin(), line.end(), constant); m != std::sregex_iterator(); ++m) spans += (*m)[2];
                for (auto m = std::sregex_iterator(spans.begin(), spans.end(), literal); m != std::sregex_iterator(); ++m) {
                    const std::string text = (*m)[1];
                    if (std::regex_search(text, words) && !std::regex_match(text, id) && !std::regex_match(text, objectName))
                        found.push_back(std::filesystem::relative(entry.path(), source).string() + ":" + std::to_string(number) + ": \"" + text + "\"");
                }
            }
        }
    }
    for (const std::string& f : found) ADD_FAILURE() << f << " is text a player reads: put it in content/strings";
}

} // namespace
