// Files the game writes, against what another local user may have put where they go.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/os/WritableFile.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;
using engine::WritableFile;
using Policy = WritableFile::Policy;

// One arrangement at the output path and what opening it must lead to. For cases that open, the
// refusal text stays empty and is not looked at.
struct PlacedCase {
    const char* name;
    // Puts something at dir/"out" (and may make dir/"victim", which must never change).
    std::function<void(const fs::path& dir)> place;
    Policy policy;
    bool opens;
    const char* saying;  // part of the refusal
};

// Gives each case its own directory holding a victim file with known content, so a write that went
// through a link to it would show.
class WritableFileTest : public ::testing::TestWithParam<PlacedCase> {
protected:
    void SetUp() override {
        // The process id and the case name keep test processes running at the same time, and the
        // cases within one, out of each other's files.
        dir = fs::temp_directory_path() / ("quorvane-writable-" + std::to_string(::getpid()) + "-" + GetParam().name);
        // Clears what an earlier run with the same process id may have left, since a stale "out"
        // would make the placing step fail or test the wrong thing.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "victim") << "the player's own file";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Runs each placed case through Open. The victim is compared after both outcomes, because a
// refusal that came after truncating would be as bad as a write.
TEST_P(WritableFileTest, WritesOnlyWhereItShouldAndLeavesARefusedFileAsItWas) {
    const PlacedCase& c = GetParam();
    c.place(dir);
    std::string problem;
    // O_CREAT is not passed, yet the case with nothing in place has to open, so Open itself must
    // create the file.
    const int fd = WritableFile::Open(dir / "out", O_WRONLY | O_TRUNC, c.policy, problem);
    if (c.opens) {
        ASSERT_GE(fd, 0) << problem;
        EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "a started program does not inherit it";
        // Without O_NONBLOCK, opening a pipe for writing waits until someone reads it; with it the
        // open fails at once. The flag must not remain on the returned descriptor, or later writes
        // could come back early.
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "writes wait as usual once it is open";
        EXPECT_EQ(::write(fd, "new", 3), 3);
        ::close(fd);
    } else {
        EXPECT_EQ(fd, -1);
        EXPECT_NE(problem.find(c.saying), std::string::npos) << problem;
    }
    EXPECT_EQ(testsupport::ReadFile(dir / "victim"), "the player's own file") << "nothing was written through a link";
}

// Following this link with O_TRUNC would empty the victim even before the first write.
void LinkToVictim(const fs::path& dir) { fs::create_symlink(dir / "victim", dir / "out"); }

// With OwnFile a link is refused even when its target does not exist, since opening it could
// create a file elsewhere. With NamedByPlayer the player's own link is followed: "target" is
// relative, so it is created inside the test directory. The names end up in test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Placed, WritableFileTest,
    ::testing::Values(
        PlacedCase{"Nothing", [](const fs::path&) {}, Policy::OwnFile, true, ""},
        PlacedCase{"AnOldFile", [](const fs::path& dir) { std::ofstream(dir / "out") << "old, longer text"; }, Policy::OwnFile, true, ""},
        PlacedCase{"ALinkInOwnFile", LinkToVictim, Policy::OwnFile, false, "is a symbolic link"},
        PlacedCase{"ADanglingLinkInOwnFile", [](const fs::path& dir) { fs::create_symlink(dir / "made-elsewhere", dir / "out"); },
                   Policy::OwnFile, false, "is a symbolic link"},
        PlacedCase{"AFifoInOwnFile", [](const fs::path& dir) { ::mkfifo((dir / "out").c_str(), 0600); }, Policy::OwnFile, false,
                   "is not a regular file"},
        PlacedCase{"AFolder", [](const fs::path& dir) { fs::create_directory(dir / "out"); }, Policy::NamedByPlayer, false,
                   "Is a directory"},
        PlacedCase{"AFifoNobodyReads", [](const fs::path& dir) { ::mkfifo((dir / "out").c_str(), 0600); }, Policy::NamedByPlayer,
                   false, "is a pipe nobody reads"},
        PlacedCase{"ThePlayersOwnLink", [](const fs::path& dir) { fs::create_symlink("target", dir / "out"); },
                   Policy::NamedByPlayer, true, ""},
        PlacedCase{"ADeviceThePlayerNamed", [](const fs::path& dir) { fs::create_symlink("/dev/null", dir / "out"); },
                   Policy::NamedByPlayer, true, ""}),
    [](const ::testing::TestParamInfo<PlacedCase>& info) { return std::string(info.param.name); });

TEST(WritableFile, TruncatesWhatItOpensAndAppendsWhenAsked) {
    const fs::path dir = fs::temp_directory_path() / ("quorvane-writable-modes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "log") << "first\n";
    std::string problem;
    // Append goes first on purpose: it leaves "first" and "next" in the file, so the truncating
    // pass then has longer old content to get rid of.
    for (bool append : {true, false}) {
        std::FILE* file = WritableFile::OpenStream(dir / "log", append, Policy::OwnFile, problem);
        ASSERT_NE(file, nullptr) << problem;
        std::fputs("next\n", file);
        // Closing flushes the stream; reading the file before that could miss the line.
        std::fclose(file);
        EXPECT_EQ(testsupport::ReadFile(dir / "log"), append ? "first\nnext\n" : "next\n");
    }
    fs::remove_all(dir);
}

TEST(WritableFile, ALinkAnotherUserMadeIsNotFollowedEvenWhereThePlayerNamedIt) {
    // Skips before anything is created, so there is nothing to clean up.
    if (::geteuid() != 0) GTEST_SKIP() << "making a link of another user needs root (CI runs as root)";
    const fs::path dir = fs::temp_directory_path() / ("quorvane-writable-foreign-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "victim") << "the player's own file";
    fs::create_symlink(dir / "victim", dir / "trace.jsonl");
    // lchown changes the owner of the link itself, where chown would follow it and change the
    // victim. The uid given here is the one the refusal must name.
    ASSERT_EQ(::lchown((dir / "trace.jsonl").c_str(), 65534, 65534), 0);
    std::string problem;
    // The same policy follows a link in the "ThePlayersOwnLink" case; the difference here is the
    // owner of the link.
    EXPECT_EQ(WritableFile::Open(dir / "trace.jsonl", O_WRONLY | O_TRUNC, Policy::NamedByPlayer, problem), -1);
    EXPECT_NE(problem.find("made by another user (uid 65534)"), std::string::npos) << problem;
    EXPECT_EQ(testsupport::ReadFile(dir / "victim"), "the player's own file");
    fs::remove_all(dir);
}

} // namespace
