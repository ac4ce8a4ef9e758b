#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

// The real executable with no display at all, its arguments after `args`; answers its exit code.
int RunBare(const std::string& args, const fs::path& log) {
    std::ostringstream command;
    // The GL drivers keep a few allocations to the end and go with their context, after which a
    // sanitizer build's leak checker cannot name them: preloaded they stay, and its suppressions
    // match them by library.
    std::string preload;
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/libglapi.so.0",
                               "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1"})
        if (fs::exists(driver)) preload += std::string(preload.empty() ? "" : " ") + driver;
    const char* asan = std::getenv("ASAN_OPTIONS");
    command << "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LD_PRELOAD='" << preload << "' ASAN_OPTIONS='"
            << (asan ? std::string(asan) + ":" : "") << "verify_asan_link_order=0' LSAN_OPTIONS=suppressions=" << QUORVANE_SOURCE_DIR
            << "/platform/sdl/tests/lsan.supp \"" << QUORVANE_EXECUTABLE << "\" --headless " << args << " 2>\"" << log.string() << '"';
    int status = std::system(command.str().c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A headless run of the real executable with no display at all; answers its exit code.
int RunHeadless(const fs::path& dir, const std::string& name, bool screenshot, const std::string& more = "") {
    std::ofstream(dir / "script.txt") << "0.5 click StartButton\n2.5 tap\n";
    std::ostringstream args;
    args << "--offline --seed 5 --frames 200 --script \"" << (dir / "script.txt").string() << "\" --trace \""
         << (dir / (name + ".jsonl")).string() << "\" --data-dir \"" << (dir / (name + "-data")).string() << '"' << more;
    if (screenshot) args << " --screenshot \"" << (dir / (name + ".png")).string() << '"';
    return RunBare(args.str(), dir / (name + ".log"));
}

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// A PNG of the game's portrait canvas, 720 × 1280.
void ExpectAPortraitPng(const std::string& png) {
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(png, 16), 720u);
    EXPECT_EQ(BigEndian(png, 20), 1280u);
}

TEST(HeadlessScreenshotTest, TheLastFrameIsDrawnOffscreenWithoutChangingTheRun) {
    const fs::path dir = fs::temp_directory_path() / ("quorvane-headless-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    ASSERT_EQ(RunHeadless(dir, "plain", false), 0) << testsupport::ReadFile(dir / "plain.log");
    const int code = RunHeadless(dir, "shot", true);
    const std::string log = testsupport::ReadFile(dir / "shot.log");
    // 5: a build without the renderer, or a machine without an offscreen GL context.
    if (code == 5) GTEST_SKIP() << "no offscreen renderer here: " << log;
    ASSERT_EQ(code, 0) << log;

    // The picture is taken after the run: the run itself is the same, line for line.
    EXPECT_EQ(testsupport::ReadFile(dir / "shot.jsonl"), testsupport::ReadFile(dir / "plain.jsonl"));
    EXPECT_FALSE(testsupport::ReadFile(dir / "plain.jsonl").empty());
    EXPECT_FALSE(fs::exists(dir / "plain.png"));

    ExpectAPortraitPng(testsupport::ReadFile(dir / "shot.png"));
    fs::remove_all(dir);
}

// A replay stopped part way draws the frame it stopped at, as a live run draws its last one.
TEST(HeadlessScreenshotTest, AReplayDrawsTheLastFrameItPlayed) {
    const fs::path dir = fs::temp_directory_path() / ("quorvane-replay-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string recording = (dir / "run.rec").string();
    ASSERT_EQ(RunHeadless(dir, "recorded", false, " --record \"" + recording + "\""), 0) << testsupport::ReadFile(dir / "recorded.log");
    const int code = RunBare("--replay \"" + recording + "\" --frames 150 --screenshot \"" + (dir / "replay.png").string() + "\"",
                             dir / "replay.log");
    if (code == 5) GTEST_SKIP() << "no offscreen renderer here: " << testsupport::ReadFile(dir / "replay.log");
    ASSERT_EQ(code, 0) << testsupport::ReadFile(dir / "replay.log");
    ExpectAPortraitPng(testsupport::ReadFile(dir / "replay.png"));
    fs::remove_all(dir);
}

} // namespace
