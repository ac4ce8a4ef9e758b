// Inputs that hang, lie or flood, given to the real executable: option values, script files, FIFOs
// where files belong, output that cannot be written, bytes no terminal should see.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/hostile/HostileProcess.h"

namespace fs = std::filesystem;

namespace {

// Each row of a table becomes one test that starts the real game once and judges it from outside.
// The test calls the row's function to plant files and get the extra arguments, passes them with
// the common ones to RunGame, then checks the exit code and stderr. The fixture must have made the
// scratch directory by then, since both the planted files and the captured stderr go into it.
struct InputCase {
    const char* name;
    // Makes what the case needs under `dir` and answers the arguments after the common ones.
    std::function<std::vector<std::string>(const fs::path& dir)> prepare;
    // Compared exactly. RunGame leaves -1 after a death by signal, which no row expects, so a
    // crash fails the case.
    int exitCode;
    std::string saying;  // part of stderr
};

// GoogleTest finds this by argument type when it prints the parameter; without it, it would dump
// the struct's raw bytes.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

// The temporary stream closes at the end of the statement, so the text is flushed before the game
// is started.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Gives the braced list a type: a lambda with no declared return type cannot deduce one from bare
// braces.
std::vector<std::string> Args(std::initializer_list<std::string> list) { return list; }

std::vector<InputCase> Cases() {
    const int kBadCommandLine = 105;  // CLI11's code for a value its check refused
    return {
        {"SecondsNaN", [](const fs::path&) { return Args({"--seconds", "nan"}); }, kBadCommandLine, "'nan' is not a number"},
        {"SecondsInfinite", [](const fs::path&) { return Args({"--seconds", "inf"}); }, kBadCommandLine, "is not within 0 to 86400"},
        {"SecondsAbsurd", [](const fs::path&) { return Args({"--seconds", "1e308"}); }, kBadCommandLine, "is not within 0 to 86400"},
        {"SecondsNegative", [](const fs::path&) { return Args({"--seconds", "-1"}); }, kBadCommandLine, "'-1' is not within 0 to 86400"},
        {"FpsNaN", [](const fs::path&) { return Args({"--fps", "nan"}); }, kBadCommandLine, "'nan' is not a number"},
        {"FramesAbsurd", [](const fs::path&) { return Args({"--frames", "1e308"}); }, kBadCommandLine, "is not within 0 to 86400000"},
        {"ScriptFifoWithNoWriter",
         [](const fs::path& dir) {
             ::mkfifo((dir / "script.fifo").c_str(), 0600);
             // Opening a FIFO to read blocks until a writer comes, so the file's type has to be
             // checked before a plain open.
             return Args({"--script", (dir / "script.fifo").string()});
         },
         kBadCommandLine, "is not a regular file"},
        {"ScriptLineAtTheEndOfTime",
         [](const fs::path& dir) {
             // 1e308 still fits a double, so it parses as a number and only a range check can
             // refuse it. The valid first line shows that reading got past it.
             WriteFile(dir / "script.txt", "1 tap\n1e308 tap\n");
             return Args({"--script", (dir / "script.txt").string()});
         },
         2, "'1e308' is later than a script may reach"},
        {"ScriptWithAHugeToken",
         [](const fs::path& dir) {
             // 4,194,304 digits, then an x that spoils the number. Echoing the token would break
             // the test's 4000-byte limit on stderr.
             WriteFile(dir / "script.txt", std::string(4 << 20, '7') + "x tap\n");
             return Args({"--script", (dir / "script.txt").string()});
         },
         2, "expected a time in seconds"},
        {"AnalyticsLogIsAFifo",
         [](const fs::path& dir) {
             fs::create_directories(dir / "data");
             ::mkfifo((dir / "data" / "analytics.jsonl").c_str(), 0600);
             return Args({"--frames", "120"});
         },
         4, "analytics.jsonl is not a regular file"},
        {"TraceOnAFullDevice",
         [](const fs::path&) { return Args({"--frames", "120", "--trace", "/dev/full"}); },
         4, "cannot write the trace file '/dev/full': No space left on device"},
        {"RecordOnAFullDevice",
         [](const fs::path&) { return Args({"--frames", "120", "--record", "/dev/full"}); },
         4, "cannot write the replay file '/dev/full': No space left on device"},
        {"EscapeBytesInAScript",
         [](const fs::path& dir) {
             // Raw, these bytes would set a terminal's title and clear its screen. The script is
             // accepted, and the message must spell them out as printable text.
             WriteFile(dir / "script.txt", "0.5 click \x1b]0;owned\x07\x1b[2J\n");
             return Args({"--frames", "60", "--script", (dir / "script.txt").string()});
         },
         0, "\\x1b]0;owned\\x07\\x1b[2J"},
        {"NulInsideAContentKey",
         [](const fs::path& dir) {
             fs::copy(QUORVANE_SOURCE_DIR "/content", dir / "content", fs::copy_options::recursive);
             std::ifstream in(dir / "content" / "scene.json");
             std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             scene.replace(scene.find("\"objects\""), 9, "\"obj\\u0000ects\"");
             WriteFile(dir / "content" / "scene.json", scene);
             return Args({"--frames", "1", "--content", (dir / "content").string()});
         },
         3, "obj\\x00ects: unknown key"},
    };
}

class InputsHostileTest : public ::testing::TestWithParam<InputCase> {
protected:
    // Process id and case name keep parallel runs apart; the removal clears leftovers under a
    // reused id.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quorvane-hostile-inputs-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(InputsHostileTest, IsRefusedOrReportedClearlyAndNeverHangs) {
    const InputCase& c = GetParam();
    std::vector<std::string> args{"--headless", "--offline", "--seed", "3", "--data-dir", (dir / "data").string()};
    for (std::string& a : c.prepare(dir)) args.push_back(std::move(a));
    // Checked after prepare, because only the returned arguments show whether the case needs the
    // device.
    if (std::find(args.begin(), args.end(), "/dev/full") != args.end() && !fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const hostile::Outcome run = hostile::RunGame(args, dir / "stderr.txt");
    ASSERT_FALSE(run.hung) << "still running after a minute";
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.substr(0, 2000);
    EXPECT_NE(run.err.find(c.saying), std::string::npos) << run.err.substr(0, 2000);
    // What reaches the terminal: no control byte but the line ends, nothing flooded back.
    for (char ch : run.err)
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\n') {
            // The cast prints a number, such as 27 for escape, instead of sending the byte to this
            // test's own terminal.
            ADD_FAILURE() << "a raw control byte " << static_cast<int>(ch) << " on stderr";
            break;
        }
    EXPECT_LT(run.err.size(), 4000u) << run.err.substr(0, 2000);
}

// The name becomes part of the test's name, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Inputs, InputsHostileTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

} // namespace
