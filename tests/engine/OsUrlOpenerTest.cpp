/*
 * Opens links through a real child process and checks what reaches it. The fixture writes a small
 * shell script into a scratch directory; the opener starts it with a link, the script records its
 * arguments in a file, and ArgsSeen reads that file once the child has ended. Log lines are
 * captured through a sink, and the last test swaps the process-wide opener itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/os/RecordingUrlOpener.h"
#include "engine/os/SystemUrlOpener.h"
#include "engine/os/UrlOpener.h"

namespace {

// A stand-in for xdg-open that writes how many arguments it got and each one on its own line.
class SystemUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of one another's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("quorvane-opener-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        program = dir / "fake-open";
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (dir / "args").string() << "\"\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        // The sink captures this fixture, so TearDown has to take it out before the fixture is
        // destroyed.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        engine::Log::SetSink(nullptr);
        engine::UrlOpener::Install(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::vector<std::string> ArgsSeen() const {
        std::ifstream in(dir / "args");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path dir;
    std::filesystem::path program;
    std::vector<std::string> log;
};

// Whatever the link holds, the opener gets it whole as its one argument and no shell runs any of it.
TEST_F(SystemUrlOpenerTest, HandsTheLinkOverAsOneArgumentWithNoShell) {
    // If a shell ran part of a link, touch or the redirection would create this file.
    const std::string canary = (dir / "pwned").string();
    const std::vector<std::string> links = {
        "market://details?id=org.quorvane.game",
        "market://details?id=a b;touch " + canary,
        "x$(touch " + canary + ")`touch " + canary + "` 'q' \"dq\" | & > " + canary,
    };
    engine::SystemUrlOpener opener(program.string());
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        ASSERT_TRUE(opener.Open(link));
        // The script has to finish before its output is read, or ArgsSeen could see the previous
        // link's arguments or half a file.
        EXPECT_EQ(opener.WaitForAll(), 0);
        EXPECT_EQ(ArgsSeen(), (std::vector<std::string>{"1", link}));
        EXPECT_FALSE(std::filesystem::exists(canary));
    }
    EXPECT_EQ(opener.RunningCount(), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(SystemUrlOpenerTest, AMissingOpenerIsAWarningNotACrash) {
    engine::UrlOpener::Install(std::make_unique<engine::SystemUrlOpener>((dir / "no-such-opener").string()));
    EXPECT_FALSE(engine::UrlOpener::Open("market://details?id=x"));
    // One failed open gives two lines: the failed start first, then the link that was not opened.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("could not start"), std::string::npos) << log[0];
    EXPECT_EQ(log[1], "could not open the link market://details?id=x");

    engine::SystemUrlOpener opener(program.string());
    EXPECT_FALSE(opener.Open("")) << "an empty link opens nothing";
    EXPECT_EQ(opener.RunningCount(), 0);
}

TEST_F(SystemUrlOpenerTest, FinishedOpenersAreReapedWithoutWaiting) {
    engine::SystemUrlOpener opener(program.string());
    ASSERT_TRUE(opener.Open("first"));
    ASSERT_TRUE(opener.Open("second"));
    EXPECT_GE(opener.RunningCount(), 1);
    // Each opener ends on its own; reaping never blocks, so ask until both are gone (or give up).
    for (int i = 0; i < 1000 && opener.RunningCount() > 0; ++i) {
        opener.ReapFinished();
        // At most 1000 rounds of 5 ms, so a child that hangs fails the test after about five
        // seconds.
        if (opener.RunningCount() > 0) ::usleep(5000);
    }
    EXPECT_EQ(opener.RunningCount(), 0);
}

TEST(UrlOpenerTest, TheInstalledOpenerIsTheOneUsed) {
    auto recording = std::make_unique<engine::RecordingUrlOpener>();
    // Ownership moves to UrlOpener on the next line; the raw pointer is good only until Install
    // replaces the opener.
    engine::RecordingUrlOpener* seen = recording.get();
    engine::UrlOpener::Install(std::move(recording));
    EXPECT_TRUE(engine::UrlOpener::Open("market://details?id=a"));
    EXPECT_EQ(seen->Opened(), (std::vector<std::string>{"market://details?id=a"}));
    engine::UrlOpener::Install(nullptr);
    EXPECT_NE(dynamic_cast<engine::SystemUrlOpener*>(&engine::UrlOpener::Get()), nullptr) << "the system's opener is the default";
}

} // namespace
