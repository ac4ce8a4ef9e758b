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
    std::optional<double> seconds;
    double fps = 60.0;
    std::string scriptPath;
    std::string tracePath;
    std::string dataDir;
    std::string contentDir;
    std::string screenshotPath;
    // Draw through an OpenGL ES 3 context even where desktop GL is there: the phone's and the
    // browser's shaders, on a desktop.
    bool gles = false;
    bool checkContent = false;
    std::string adsSettings;
    std::vector<std::string> timeServers;
    bool offline = false;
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
};

} // namespace Quorvane::App
