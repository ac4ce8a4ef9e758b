#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "session/ReplayLineReader.h"
#include "session/SessionReplay.h"
#include "tests/support/TempDir.h"

using Quorvane::Session::ReplayError;
using Quorvane::Session::ReplayLineReader;

namespace {

// Every word of every record line, each line's first word prefixed with its number.
std::vector<std::string> Words(const std::string& path, std::size_t chunk) {
    ReplayLineReader reader(path, chunk);
    std::vector<std::string> words;
    while (reader.Next()) {
        words.push_back(std::to_string(reader.number()) + ":" + std::string(reader.Word()));
        while (!reader.AtEnd()) words.emplace_back(reader.Peek().front() == '"' ? reader.Quoted() : std::string(reader.Word()));
    }
    return words;
}

std::string Message(const std::string& path, std::size_t chunk) {
    try {
        Words(path, chunk);
    } catch (const ReplayError& e) {
        return e.what();
    }
    return "(read to the end)";
}

class ReplayLineReaderTest : public ::testing::Test {
protected:
    std::string File(const std::string& name, const std::string& text) {
        const std::string path = (dir.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    testsupport::TempDir dir{"quorvane-replay-reader"};
};

// However the file comes in (a byte at a time, or lines cut across reads), the same lines and
// words; blank lines, comments and Windows line ends are nothing but lines counted.
TEST_F(ReplayLineReaderTest, ReadsTheSameWordsInAnyChunks) {
    const std::string long_text(ReplayLineReader::MaxLineBytes - 40, 'x');
    const std::string path = File("ok.rec", "quorvane-replay 2\r\n\n# a comment\n  seed\t7\nads \"a b\\\"c\"\nprofile string \"K\" \"" +
                                                long_text + "\"\nend\n");
    const std::vector<std::string> expected = {"1:quorvane-replay", "2", "4:seed", "7", "5:ads", "a b\"c", "6:profile", "string", "K",
                                               long_text, "7:end"};
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, ReplayLineReader::ChunkBytes}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(Words(path, chunk), expected);
    }
}

// What cannot be read is never taken for the end of the file: the line that is cut, too long or
// unreadable is named.
TEST_F(ReplayLineReaderTest, AnUnreadableTailIsAnErrorNamingItsLine) {
    struct Case {
        const char* name;
        std::string path;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"cut by a kill", File("cut.rec", "quorvane-replay 2\nseed 1\nframe 0.01"), "cut.rec:3: the last line is cut short (it has no line end): 'frame 0.01'"},
        {"a line too long", File("long.rec", "quorvane-replay 2\n" + std::string(ReplayLineReader::MaxLineBytes + 1, '7') + "\nend\n"),
         "long.rec:2: the line is longer than 65536 bytes"},
        {"a line without end too long", File("flood.rec", "quorvane-replay 2\n" + std::string(3 * ReplayLineReader::MaxLineBytes, 'k')),
         "flood.rec:2: the line is longer than 65536 bytes"},
        // A folder opens, and every read of it fails.
        {"a read that fails", dir.path().string(), ":1: cannot read the replay file: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t chunk : {std::size_t{3}, ReplayLineReader::ChunkBytes})
            EXPECT_NE(Message(c.path, chunk).find(c.said), std::string::npos) << Message(c.path, chunk);
    }
}

} // namespace
