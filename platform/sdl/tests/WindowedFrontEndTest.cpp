/*
 * Drives the windowed front end without a display and checks when its loop stops and whether it
 * leaves a picture behind. The fixture holds a scene with a single camera and options for a small,
 * silent, offscreen window; a test adds its hooks to the options before calling Open, which passes
 * them on. Two tests let Run loop until stopWhen answers true, and the third ticks the scene
 * itself and only asks for a saved frame.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "platform/sdl/WindowedFrontEnd.h"
#include "platform/sdl/tests/ScopedEnv.h"

using platform::WindowedFrontEnd;
using platform::WindowOptions;

namespace {

// The front end's loop on its own clock: a run told when to stop by the game, the picture of its
// last frame, and a picture of a scene some other loop ran, all without a display.
class WindowedFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is shared by the whole process, so frames counted in one test would otherwise show
        // up in the next one's frameCount.
        engine::Time::Reset();
        scene.CreateGameObject("Camera")->AddComponent<engine::Camera>();
        shot = std::filesystem::temp_directory_path() / ("quorvane-front-end-" + std::to_string(::getpid()) + ".png");
        std::filesystem::remove(shot);
        options.width = 90;
        options.height = 160;
        options.samples = 0;
        options.shadowMapSize = 0;
        options.audio = false;
        options.vsync = false;
        options.offscreen = true;
        options.screenshotPath = shot.string();
    }
    void TearDown() override { std::filesystem::remove(shot); }
    // GTEST_SKIP returns from the function it stands in, so the test itself has to use it; this
    // keeps the message for it.
    bool Open() {
        std::string error;
        if (frontEnd.Open(options, error)) return true;
        openError = error;
        return false;
    }

    // No display and no driver named: only the offscreen option can open anything.
    ScopedEnv display{"DISPLAY", nullptr}, wayland{"WAYLAND_DISPLAY", nullptr}, driver{"SDL_VIDEODRIVER", nullptr};
    // Declared before the front end, so the scene is still there when the front end is destroyed.
    engine::Scene scene;
    WindowOptions options;
    WindowedFrontEnd frontEnd;
    std::filesystem::path shot;
    std::string openError;
};

TEST_F(WindowedFrontEndTest, TheGameSaysWhenToStopAndThatLastFrameIsTheOneSaved) {
    int asked = 0;
    // True at the third asking. With three frames run and asked still at 3, the question came once
    // a frame and not again after the yes.
    options.stopWhen = [&] { return ++asked == 3; };
    std::vector<long long> presented;
    options.framePresented = [&](long long frame, double seconds) {
        presented.push_back(frame);
        EXPECT_GE(seconds, 0.0);
    };
    if (!Open()) GTEST_SKIP() << "no offscreen GL context here: " << openError;
    EXPECT_EQ(frontEnd.Run(scene), 0);
    EXPECT_EQ(frontEnd.framesRun(), 3);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(presented, (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(engine::Time::frameCount, 3);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(WindowedFrontEndTest, AGameThatIsOverBeforeItBeginsStillShowsOneFrame) {
    options.stopWhen = [] { return true; };
    if (!Open()) GTEST_SKIP() << "no offscreen GL context here: " << openError;
    EXPECT_EQ(frontEnd.Run(scene), 0);
    // The question comes after a frame, not before it, so an immediate yes still leaves one frame
    // to save.
    EXPECT_EQ(frontEnd.framesRun(), 1);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(WindowedFrontEndTest, ASceneTickedElsewhereIsDrawnOnceAndSaved) {
    if (!Open()) GTEST_SKIP() << "no offscreen GL context here: " << openError;
    for (int i = 0; i < 5; ++i) scene.Tick(1.0f / 60.0f);
    EXPECT_TRUE(frontEnd.SaveFrame(scene));
    EXPECT_TRUE(std::filesystem::exists(shot));
    // Drawing a picture for SaveFrame does not count as a frame of the loop.
    EXPECT_EQ(frontEnd.framesRun(), 0);
}

} // namespace
