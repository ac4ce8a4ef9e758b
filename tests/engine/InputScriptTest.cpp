/*
 * Tests how an input script is parsed, loaded from a file and played back by time. The TakeDue
 * helper copies the actions a script hands out into Taken values, which the tests compare by time,
 * kind, argument and line. Parsing a text is the yardstick: a file must play the same, whether it
 * is streamed in chunks or sorted in memory. The file tests share a fixture that writes the script
 * to a temporary folder and collects logged warnings.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/log/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Taken {
    // Compared exactly by the defaulted operator==. The times checked this way, such as 0.5 and
    // 0.25, have exact binary forms, so no tolerance is needed.
    double seconds;
    ScriptActionKind kind;
    std::string argument;
    long long line;
    bool operator==(const Taken&) const = default;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Taken; a
// failed comparison then prints readable fields.
void PrintTo(const Taken& t, std::ostream* os) { *os << t.seconds << " " << static_cast<int>(t.kind) << " '" << t.argument << "' line " << t.line; }

std::vector<Taken> TakeDue(InputScript& script, double now) {
    std::vector<Taken> out;
    // Copies the argument into a string, so the result can be compared after the script has moved
    // on.
    script.TakeDue(now, [&](const ScriptAction& a) { out.push_back({a.seconds, a.kind, std::string(a.argument), a.line}); });
    return out;
}

class InputScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("quorvane-input-script-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    void TearDown() override {
        // The sink holds the fixture's address, so it must be cleared before the fixture is
        // destroyed.
        Log::SetSink(nullptr);
        fs::remove_all(dir);
    }
    std::string Write(const std::string& text) {
        const std::string path = (dir / "script.txt").string();
        // Binary mode keeps line ends such as \r\n as given. The temporary stream closes at the
        // end of this statement, so the file is complete before its path is returned. A second
        // call overwrites the same file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }
    fs::path dir;
    std::vector<std::string> warnings;
};

} // namespace

TEST(InputScriptTest, ReadsEveryActionSortedByTime) {
    auto script = InputScript::Parse("# warm up\n2.5 tap\n0.5 click StartButton\n\n1 key space\r\n3 ad-close\n2.5 tap");
    EXPECT_EQ(script.size(), 5u);
    const std::vector<Taken> due = TakeDue(script, 1.0);
    // An action is due when its time equals now, so 1.0 takes the ones at 0.5 and at 1.
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0], (Taken{0.5, ScriptActionKind::Click, "StartButton", 3}));
    EXPECT_EQ(due[1], (Taken{1, ScriptActionKind::Key, "space", 5}));
    EXPECT_TRUE(TakeDue(script, 1.0).empty()) << "each action is handed out once";
    EXPECT_FALSE(script.Finished());
    const std::vector<Taken> rest = TakeDue(script, 3.0);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].line, 2);
    EXPECT_EQ(rest[1].line, 7);
    EXPECT_EQ(rest[2], (Taken{3, ScriptActionKind::AdClose, "", 6}));
    EXPECT_TRUE(script.Finished());
}

// A bad line stops the script where it is read, text or file, before a single action is played,
// however deep in a long file it lies.
TEST_F(InputScriptFileTest, BadLinesNameTheLineAndTheProblem) {
    struct Row { const char* text; const char* message; };
    for (Row row : {Row{"x tap", "s:1: expected a time in seconds, found 'x'"},
                    Row{"1 jump", "s:1: unknown action 'jump'"},
                    Row{"# c\n1 click", "s:2: 'click' needs a name"},
                    Row{"-1 tap", "s:1: expected a time in seconds, found '-1'"},
                    Row{"1", "s:1: missing action (tap, click, key or ad-close)"},
                    Row{"nan tap", "s:1: expected a time in seconds, found 'nan'"},
                    Row{"1 tap now", "s:1: unexpected text 'now'"}}) {
        try {
            InputScript::Parse(row.text, "s");
            ADD_FAILURE() << row.text;
        } catch (const InputScriptError& e) {
            EXPECT_STREQ(e.what(), row.message);
        }
        std::string deep;
        // Puts the bad line some 50,000 bytes into the file, far beyond the first 64-byte chunk,
        // so Load has to check the whole file before it returns.
        for (int i = 0; i < 5000; ++i) deep += "0.001 tap\n";
        const std::string path = Write(deep + row.text);
        // Shifts the expected line by the 5000 lines in front. From "s:2: 'click' needs a name"
        // the text after "s:" parses as 2, giving 5002.
        const std::string line = std::to_string(5000 + std::stoi(std::string(row.message).substr(2)));
        try {
            InputScript::Load(path, 64);
            ADD_FAILURE() << row.text;
        } catch (const InputScriptError& e) {
            // Searching from index 2 skips the colon after "s" and finds the one behind the line
            // number, so why begins with ": ".
            const std::string why = std::string(row.message).substr(std::string(row.message).find(':', 2));
            EXPECT_EQ(e.what(), path + ":" + line + why);
        }
    }
}

// A file is read in chunks; whatever the chunk size, and whether its times are in order (read as
// play reaches them) or not (sorted in memory), it plays the same actions at the same moments as
// the same text.
TEST_F(InputScriptFileTest, AFilePlaysAsItsTextWhateverTheChunks) {
    const std::string longName(300, 'N');
    struct Row {
        const char* what;
        std::string text;
        bool inOrder;
    };
    const Row rows[] = {
        {"in order", "# start\n0 tap\n0.5 click StartButton\r\n\n0.5 key space\n  2 ad-close  \n3 tap", true},
        {"times going back", "2 tap\n0.5 click A\n# c\n0.5 click B\n1 click A\n0 key up\n", false},
        {"a line longer than a chunk", "0.25 click " + longName + "\n1 tap\n# " + std::string(500, '#') + "\n1.5 key " + longName + "\n", true},
        {"nothing but comments", "# a\n\n   \n# b\n", true},
        {"empty", "", true},
    };
    for (const Row& row : rows) {
        InputScript text = InputScript::Parse(row.text);
        // Taking everything due up to the largest time allowed yields the whole script in playing
        // order.
        const std::vector<Taken> expected = TakeDue(text, InputScript::MaxSeconds);
        const std::string path = Write(row.text);
        for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{64}, InputScript::ChunkBytes}) {
            InputScript file = InputScript::Load(path, chunk);
            // Times in order let the file be streamed; a time that goes back forces it into memory
            // to be sorted.
            EXPECT_EQ(file.streamed(), row.inOrder) << row.what;
            // The count must be right before anything is played, even for a streamed file.
            EXPECT_EQ(file.size(), expected.size()) << row.what;
            // Taken a frame at a time, as a session does.
            std::vector<Taken> played;
            // Steps of 0.25 are exact in binary, so now reaches 0.5 and 3 precisely. The last
            // action in these rows is at 3, well before the loop ends at 4.
            for (double now = 0; now <= 4; now += 0.25)
                for (const Taken& t : TakeDue(file, now)) {
                    EXPECT_LE(t.seconds, now) << row.what;
                    played.push_back(t);
                }
            EXPECT_EQ(played, expected) << row.what << ", chunks of " << chunk;
            EXPECT_TRUE(file.Finished()) << row.what;
        }
    }
    EXPECT_TRUE(warnings.empty());
}

// A file read as play goes may be rewritten under the game: from where it no longer matches what
// was checked, the rest is dropped with a warning, never played or thrown mid-run.
TEST_F(InputScriptFileTest, AFileChangedWhileItPlaysStopsWithAWarning) {
    std::string kept = "0 tap\n";
    for (int i = 0; i < 200; ++i) kept += "1 tap\n";
    struct Row {
        const char* what;
        std::string end;
        const char* why;
    };
    const Row rows[] = {
        {"cut short", "", "(it ends early)"},
        {"a bad line", "2 jump Beta\n3 tap\n", ":202: unknown action 'jump'"},
        {"times going back", "0 click Beta\n3 tap\n", "(its times go back)"},
    };
    for (const Row& row : rows) {
        warnings.clear();
        const std::string path = Write(kept + "2 click Beta\n3 tap\n");
        // With 4-byte chunks, the script can't have read far ahead when the file is rewritten
        // after the first action.
        InputScript script = InputScript::Load(path, 4);
        ASSERT_TRUE(script.streamed());
        EXPECT_EQ(TakeDue(script, 0).size(), 1u) << row.what;
        Write(kept + row.end);
        // The 200 taps at second 1 still match and are played. The click on Beta and what follows
        // are dropped, although they would be due by 10.
        EXPECT_EQ(TakeDue(script, 10).size(), 200u) << row.what;
        EXPECT_TRUE(script.Finished()) << row.what;
        ASSERT_EQ(warnings.size(), 1u) << row.what;
        EXPECT_NE(warnings[0].find("the input script changed after it was read"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(row.why), std::string::npos) << warnings[0];
    }
}
