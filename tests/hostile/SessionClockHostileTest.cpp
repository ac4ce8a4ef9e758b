// Sessions whose game time stands still for good (the settings left open by a script that then runs
// out), given to the real executable: each ends, says why where it is not what was asked, and its
// recording ends with it, so the replay ends too.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/hostile/HostileProcess.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SessionClock, ASessionWhoseGameTimeStandsStillForGoodEnds) {
    testsupport::TempDir dir("quorvane-standstill");
    const auto path = [&](const std::string& name) { return (dir.path() / name).string(); };
    // A run, then the settings opened by the key and left open: game time stops at about 2 s.
    std::ofstream(path("settings.script")) << "0.5 click StartButton\n2 key escape\n";
    struct Case {
        const char* name;
        std::vector<std::string> bound;
        int exitCode;
        bool saysStoodStill;
    };
    const std::vector<Case> cases = {
        // Game time never reaches 5 s: the session ends after a minute of its clock, saying so.
        {"game-seconds", {"--seconds", "5"}, 6, true},
        // The session's clock is the one the script ran on, and it goes on: the bound is reached.
        {"session-seconds", {"--real-seconds", "8"}, 0, false},
        // A frame count is reached whatever the game does.
        {"frames", {"--frames", "600"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        std::vector<std::string> args{"--headless", "--offline", "--seed", "2", "--data-dir", path(name + "-data"), "--script", path("settings.script"),
                                      "--trace", path(name + ".jsonl"), "--record", path(name + ".rec")};
        args.insert(args.end(), c.bound.begin(), c.bound.end());
        const hostile::Outcome live = hostile::RunGame(args, path(name + ".err"));
        ASSERT_FALSE(live.hung) << "still running after a minute";
        EXPECT_EQ(live.exitCode, c.exitCode) << live.err;
        EXPECT_EQ(live.err.find("game time has stood still at 2") != std::string::npos, c.saysStoodStill) << live.err;
        if (c.saysStoodStill) {
            EXPECT_NE(live.err.find("short of its --seconds 5"), std::string::npos) << live.err;
        }
        const std::vector<std::string> trace = ReadLines(path(name + ".jsonl"));
        ASSERT_FALSE(trace.empty());
        // The last record is the settings' opening, about 2 s in: nothing moved after it.
        EXPECT_NE(trace.back().find("\"time\":2."), std::string::npos) << trace.back();

        const hostile::Outcome replay =
            hostile::RunGame({"--headless", "--replay", path(name + ".rec"), "--trace", path(name + "-replay.jsonl")}, path(name + "-replay.err"));
        ASSERT_FALSE(replay.hung) << "the replay is still running after a minute";
        EXPECT_EQ(replay.exitCode, 0) << replay.err;
        EXPECT_EQ(ReadLines(path(name + "-replay.jsonl")), trace);
    }
}

} // namespace
