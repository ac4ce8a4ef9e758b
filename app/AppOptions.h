#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::App {

struct AppOptions {
    bool headless = false;
    std::optional<std::uint32_t> seed;
    std::optional<long long> frames;
    // Game time, which stands still while the game is paused or its settings are open.
    std::optional<double> seconds;
    // The session's clock, the one script lines run on, which goes on meanwhile.
    std::optional<double> realSeconds;
    double fps = 60.0;
    std::string scriptPath;
    std::string tracePath;
    std::string dataDir;
    std::string contentDir;
    std::string screenshotPath;
    // The window opens full screen on its display.
    bool fullscreen = false;
    // Draw through an OpenGL ES 3 context even where desktop GL is there: the phone's and the
    // browser's shaders, on a desktop.
    bool gles = false;
    bool checkContent = false;
    std::string adsSettings;
    std::vector<std::string> timeServers;
    bool offline = false;
    // The texts' language (--lang); empty: the system's (LC_ALL, LC_MESSAGES, LANG).
    std::string language;
    // Draw the tower in the sky and light of this storey whatever the score (pictures of the palettes;
    // presentation only).
    std::optional<int> skyOfStorey;
    // The showcase scene (content/showcase.json) instead of the game.
    bool showcase = false;
    // The bot (app/bot): play `runs` runs and write the balance report into `reportDir`.
    bool bot = false;
    int runs = 100;
    std::string reportDir;
    // --record: the replay file this session writes; --replay: the one it plays (headless).
    std::string recordPath;
    std::string replayPath;
    // The window's frames step the game by this much instead of by the time they took: a benchmark
    // (bench/window) then draws the same frames in every run, however loaded the machine.
    std::optional<double> fixedFrameSeconds;
    // A test's look at the window (--probe FILE, --probe-object NAME ...): where each named interface
    // object is that a press would reach now, rewritten as it changes.
    std::string probePath;
    std::vector<std::string> probeObjects;
};

} // namespace Quorvane::App
