// The windowed game under a real X server with a game controller plugged in: SDL's virtual
// controller, attached once the run is on, its A button pressed. Run under xvfb-run.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "engine/core/Time.h"

namespace {

std::filesystem::path FreshFolder() {
    auto dir = std::filesystem::temp_directory_path() / ("quorvane-controller-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The script only starts the run and never taps: a jump in the trace is the controller's.
TEST(ControllerJumpTest, TheAButtonOfAPluggedInControllerJumps) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display: run under xvfb-run";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::filesystem::path dir = FreshFolder();
    {
        std::ofstream script(dir / "start.script");
        script << "0.5 click StartButton\n";
    }
    Quorvane::App::AppOptions options;
    options.seed = 5;
    options.seconds = 4.5;
    options.offline = true;
    options.scriptPath = (dir / "start.script").string();
    options.tracePath = (dir / "trace.jsonl").string();
    options.dataDir = (dir / "data").string();
    Quorvane::App::GameApp app(options);

    int device = -1;
    SDL_Joystick* stick = nullptr;
    double pressedAt = -1;
    app.SetFramePresentedObserver([&](long long frame, double) {
        if (frame == 2) device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (device >= 0 && !stick && frame > 2) stick = SDL_JoystickOpen(device);
        // Well into the run: the fade is over by 1.5 s of game time.
        if (stick && pressedAt < 0 && engine::Time::time > 2.5) {
            SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
            pressedAt = engine::Time::time;
        } else if (stick && pressedAt >= 0) {
            SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
        }
    });
    ASSERT_EQ(app.Run(), 0);
    ASSERT_GE(device, 0) << "no virtual controller: " << SDL_GetError();
    ASSERT_GE(pressedAt, 0) << "the run never got to the press";
    if (stick) SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);

    int taps = 0;
    double firstTap = -1;
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        const auto entry = nlohmann::json::parse(line);
        if (entry.value("type", "") != "TapEventData") continue;
        if (++taps == 1) firstTap = entry["time"].get<double>();
    }
    EXPECT_EQ(taps, 1) << "one press of A, one jump";
    EXPECT_GE(firstTap, pressedAt);
    EXPECT_LT(firstTap, pressedAt + 0.5) << "the jump follows the press at once";
    std::filesystem::remove_all(dir);
}

} // namespace
