#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/ads/LocalTimeText.h"
#include "tests/engine/HttpTestServer.h"
#include "tests/hostile/HostileProcess.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Quorvane::GameCore::LocalTimeText;
using Lines = std::vector<std::string>;

using testsupport::ReadLines;

void WriteLines(const fs::path& path, const Lines& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << '\n';
}

bool StartsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

std::vector<std::size_t> Where(const Lines& lines, const std::string& prefix) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (StartsWith(lines[i], prefix)) at.push_back(i);
    return at;
}

// The trace line that stores the gift's next time, and the moment it names.
std::optional<std::chrono::sys_seconds> NextGiftTime(const Lines& trace) {
    for (const std::string& line : trace)
        if (line.find("\"key\":\"NextTimeReward\"") != std::string::npos) {
            const std::size_t value = line.find("\"string\":\"") + 10;
            return LocalTimeText::Parse(line.substr(value, line.find('"', value) - value));
        }
    return std::nullopt;
}

bool HasTutorialCoin(const Lines& trace) {
    return std::any_of(trace.begin(), trace.end(), [](const std::string& l) { return l.find("\"TutorialCoin\"") != std::string::npos; });
}

std::chrono::sys_seconds Utc(int y, unsigned m, unsigned d, int h, int min) {
    using namespace std::chrono;
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min};
}

// A session played online, as a player's normally is: its clock check asks a local time server,
// which answers with a date of its own, so the gift timer and the connection reach the trace. It
// is recorded once; each case replays the recording (or an edited copy) with the server gone.
class SessionReplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<testsupport::TempDir>("quorvane-replay");
        std::string script = "0.5 click StartButton\n";
        // Nobody taps: the run ends on its own, and back on the start screen the gift is looked at.
        // The return comes late, so the server's answer (on the wall clock, while the headless game
        // runs its frames as fast as it can) is in long before.
        for (int t = 15; t < 30; ++t) script += std::to_string(t) + " click ReturnButton\n";
        std::ofstream(Path("session.script")) << script;
        httptest::HttpTestServer server;
        server.SetDate("Wed, 31 Jan 2024 10:00:00 GMT");
        serverUrl = server.Url();
        // Which frame sees the answer is the network's doing: a machine so loaded that the start
        // screen looked before it came records a session that shows nothing of the server; it is
        // played again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            recorded = hostile::RunGame({"--headless", "--seed", "5", "--seconds", "32", "--script", Path("session.script"),
                                         "--time-server", serverUrl, "--data-dir", Path("data-" + std::to_string(attempt)),
                                         "--trace", Path("live.jsonl"), "--record", Path("session.rec")},
                                        Path("record.err"));
            if (recorded.exitCode != 0 || NextGiftTime(ReadLines(Path("live.jsonl"))) == Utc(2024, 1, 31, 10, 5)) break;
        }
    }
    static void TearDownTestSuite() { dir.reset(); }

    static std::string Path(const std::string& name) { return (dir->path() / name).string(); }

    struct Replayed {
        hostile::Outcome outcome;
        Lines trace;
    };
    static Replayed Replay(const std::string& recording, const std::string& trace) {
        Replayed r{hostile::RunGame({"--headless", "--replay", Path(recording), "--trace", Path(trace)}, Path(trace + ".err")), {}};
        r.trace = ReadLines(Path(trace));
        return r;
    }
    // A copy of the recording, changed.
    static std::string Edited(const std::string& name, const std::function<void(Lines&)>& edit) {
        Lines lines = ReadLines(Path("session.rec"));
        edit(lines);
        WriteLines(Path(name), lines);
        return name;
    }

    static inline std::unique_ptr<testsupport::TempDir> dir;
    static inline hostile::Outcome recorded;
    static inline std::string serverUrl;
};

TEST_F(SessionReplayTest, AnOnlineSessionReplaysWithoutItsServerToTheSameTrace) {
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const Lines live = ReadLines(Path("live.jsonl"));
    // The check reached the server: the gift is armed five minutes after the server's time, and
    // paid because the game is online.
    ASSERT_EQ(NextGiftTime(live), Utc(2024, 1, 31, 10, 5));
    ASSERT_TRUE(HasTutorialCoin(live));
    const Lines recording = ReadLines(Path("session.rec"));
    EXPECT_EQ(recording.front(), "quorvane-replay 2");
    EXPECT_NE(std::find(recording.begin(), recording.end(), "http-get 1 \"" + serverUrl + "\""), recording.end());
    EXPECT_NE(std::find(recording.begin(), recording.end(), "http 1 200 \"Wed, 31 Jan 2024 10:00:00 GMT\""), recording.end());

    const Replayed replay = Replay("session.rec", "replay.jsonl");
    ASSERT_EQ(replay.outcome.exitCode, 0) << replay.outcome.err;
    ASSERT_EQ(replay.trace.size(), live.size());
    for (std::size_t i = 0; i < live.size(); ++i) ASSERT_EQ(replay.trace[i], live[i]) << "trace line " << i + 1;
}

// The bot plays through the session's own doors (clicks and taps handed over as actions), and what
// it keeps for its report stays outside the game: its sessions replay line for line, the objects'
// identity hashes in the records included.
TEST_F(SessionReplayTest, BotSessionsReplayLineForLine) {
    for (const char* seed : {"1", "4"}) {
        SCOPED_TRACE(seed);
        const std::string name = std::string("bot-") + seed;
        const hostile::Outcome live = hostile::RunGame({"--headless", "--bot", "--runs", "3", "--seed", seed, "--record", Path(name + ".rec"),
                                                        "--trace", Path(name + "-live.jsonl")},
                                                       Path(name + ".err"));
        ASSERT_EQ(live.exitCode, 0) << live.err;
        const Lines liveTrace = ReadLines(Path(name + "-live.jsonl"));
        const Replayed replay = Replay(name + ".rec", name + "-replay.jsonl");
        ASSERT_EQ(replay.outcome.exitCode, 0) << replay.outcome.err;
        ASSERT_EQ(replay.trace.size(), liveTrace.size());
        for (std::size_t i = 0; i < liveTrace.size(); ++i) ASSERT_EQ(replay.trace[i], liveTrace[i]) << "trace line " << i + 1;
    }
}

// An answer edited to say something else is played as it stands: the replay follows it, the same
// way every time. One that sends the game where the recording has nothing to give exits 7.
TEST_F(SessionReplayTest, AnEditedAnswerIsPlayedAsItStands) {
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string answer = "http 1 200 \"Wed, 31 Jan 2024 10:00:00 GMT\"";
    struct Case {
        std::string name;
        std::string replacement;
        int exitCode;
        std::optional<std::chrono::sys_seconds> nextGift;
        bool online;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"another-date", "http 1 200 \"Thu, 01 Feb 2024 08:30:00 GMT\"", 0, Utc(2024, 2, 1, 8, 35), true, ""},
        {"no-server", "http 1 network-error", 0, Utc(1970, 1, 1, 0, 5), false, ""},
        // Without a date the game reads the device's clock, which the recording never did.
        {"no-date", "http 1 200 none", 7, std::nullopt, true, "device's clock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Edited(c.name + ".rec", [&](Lines& lines) {
            const auto at = std::find(lines.begin(), lines.end(), answer);
            ASSERT_NE(at, lines.end());
            *at = c.replacement;
        });
        const Replayed once = Replay(file, c.name + "-1.jsonl"), twice = Replay(file, c.name + "-2.jsonl");
        EXPECT_EQ(once.outcome.exitCode, c.exitCode) << once.outcome.err;
        EXPECT_EQ(once.trace, twice.trace);
        EXPECT_NE(once.outcome.err.find(c.said), std::string::npos) << once.outcome.err;
        if (c.exitCode != 0) continue;
        EXPECT_EQ(NextGiftTime(once.trace), c.nextGift);
        EXPECT_EQ(HasTutorialCoin(once.trace), c.online);
    }
}

// A game that asks for something the recording does not have went another way than the recorded
// one (other content, another build): where is said on stderr, and the replay exits 7.
TEST_F(SessionReplayTest, ARequestOrReadingTheRecordingDoesNotHaveIsADivergence) {
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    struct Case {
        std::string name;
        std::function<void(Lines&)> edit;
        std::string said;
    };
    const auto drop = [](const std::string& prefix) {
        return [prefix](Lines& lines) { lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const std::string& l) { return StartsWith(l, prefix); }), lines.end()); };
    };
    const std::vector<Case> cases = {
        {"no-request", drop("http"), "which the recording does not have"},
        {"other-server",
         [](Lines& lines) {
             for (std::string& l : lines)
                 if (StartsWith(l, "http-get 1 ")) l = "http-get 1 \"https://time.example/\"";
         },
         "where line"},
        {"no-zone", drop("zone"), "time zone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Replayed replay = Replay(Edited(c.name + ".rec", c.edit), c.name + ".jsonl");
        EXPECT_EQ(replay.outcome.exitCode, 7);
        EXPECT_NE(replay.outcome.err.find("the replay went another way than the recording"), std::string::npos) << replay.outcome.err;
        EXPECT_NE(replay.outcome.err.find(c.said), std::string::npos) << replay.outcome.err;
    }
}

// Files of the first version kept nothing of the clock servers and played as sessions whose check
// found none; they still do. An answer to a request never asked is no replay at all.
TEST_F(SessionReplayTest, FirstVersionFilesPlayOfflineAndAnUnaskedAnswerIsMalformed) {
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string old = Edited("old.rec", [](Lines& lines) {
        lines.front() = "quorvane-replay 1";
        for (const char* added : {"time-servers", "http", "zone", "clock"}) {
            const std::string prefix = added;
            lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const std::string& l) { return StartsWith(l, prefix); }), lines.end());
        }
    });
    const Replayed offline = Replay(old, "old.jsonl");
    EXPECT_EQ(offline.outcome.exitCode, 0) << offline.outcome.err;
    EXPECT_FALSE(HasTutorialCoin(offline.trace));

    const std::string unasked = Edited("unasked.rec", [](Lines& lines) {
        for (std::size_t at : Where(lines, "http-get")) lines[at] = "# " + lines[at];
    });
    const Replayed malformed = Replay(unasked, "unasked.jsonl");
    EXPECT_EQ(malformed.outcome.exitCode, 2);
    EXPECT_NE(malformed.outcome.err.find("no http-get line has asked for request 1"), std::string::npos) << malformed.outcome.err;
}

// A replay can stop early: --frames plays the first frames, whose trace is the start of the
// recorded one (its last frame drawn by --screenshot: tests/scenario/HeadlessScreenshotTest.cpp).
// What the file itself decides (the seed, the actions, the session's bounds) is refused rather
// than ignored.
TEST_F(SessionReplayTest, FramesAreHonouredWhatTheFileDecidesIsRefused) {
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const Lines live = ReadLines(Path("live.jsonl"));
    const hostile::Outcome part =
        hostile::RunGame({"--headless", "--replay", Path("session.rec"), "--frames", "600", "--trace", Path("part.jsonl")}, Path("part.err"));
    ASSERT_EQ(part.exitCode, 0) << part.err;
    EXPECT_EQ(part.err.find("without its end line"), std::string::npos) << part.err;
    const Lines trace = ReadLines(Path("part.jsonl"));
    ASSERT_FALSE(trace.empty());
    ASSERT_LT(trace.size(), live.size());
    EXPECT_TRUE(std::equal(trace.begin(), trace.end(), live.begin()));
    // The scene's frames are those the app ran, at most the frames played.
    EXPECT_LE(std::stoul(trace.back().substr(trace.back().find("\"frame\":") + 8)), 600u) << trace.back();

    for (const std::vector<std::string>& extra : {std::vector<std::string>{"--seed", "9"}, {"--script", Path("session.script")}, {"--seconds", "3"}}) {
        SCOPED_TRACE(extra.front());
        std::vector<std::string> args{"--headless", "--replay", Path("session.rec")};
        args.insert(args.end(), extra.begin(), extra.end());
        const hostile::Outcome refused = hostile::RunGame(args, Path("refused.err"));
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_NE(refused.err.find(extra.front() + " cannot go with it"), std::string::npos) << refused.err;
    }
}

// A recording cut by a kill ends mid-line; one edited to hold a flood in one frame would take
// memory many times its size. Neither is played: the line is named, the replay exits 2.
TEST_F(SessionReplayTest, ACutOrFloodedRecordingIsRefusedNamingTheLine) {
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    struct Case {
        std::string name;
        std::function<void(Lines&)> edit;
        std::string tail;  // written after the lines, without a line end
        std::string said;
    };
    const auto firstFrame = [](Lines& lines) { return lines.begin() + static_cast<std::ptrdiff_t>(Where(lines, "frame ").front()); };
    const std::vector<Case> cases = {
        {"cut", [](Lines& lines) { lines.pop_back(); }, "frame 0.01", "the last line is cut short (it has no line end): 'frame 0.01'"},
        {"flooded", [&](Lines& lines) { lines.insert(firstFrame(lines), 20000, "key a"); }, "",
         fmt::format("one frame holds more than {} lines", 16384)},
        {"long", [&](Lines& lines) { lines.insert(firstFrame(lines), "# " + std::string(100000, 'x')); }, "", "the line is longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Edited(c.name + ".rec", c.edit);
        std::ofstream(Path(file), std::ios::app | std::ios::binary) << c.tail;
        const Replayed replay = Replay(file, c.name + ".jsonl");
        EXPECT_EQ(replay.outcome.exitCode, 2);
        EXPECT_NE(replay.outcome.err.find("quorvane: replay error: " + Path(file) + ":"), std::string::npos) << replay.outcome.err;
        EXPECT_NE(replay.outcome.err.find(c.said), std::string::npos) << replay.outcome.err;
    }
}

} // namespace
