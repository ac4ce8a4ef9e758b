#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "platform/sdl/WindowOptions.h"
#include "platform/sdl/WindowedFrontEnd.h"
#include "platform/sdl/tests/ScopedEnv.h"

// A small window on SDL's offscreen driver for a suite of drawing tests: a real GL context with no
// display, which draws one frame of a scene at a time and reads it back from the screenshot it
// writes. Made once a suite (a GL context is slow to make); a machine without one leaves it closed.
class OffscreenWindow {
public:
    // One frame's pixels, RGB, rows from the top.
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgb;  // empty when the screenshot could not be read
        const unsigned char* At(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
    };

    // `options` gives the size and whatever else the suite draws with; each run is one frame with
    // no sound and no multisampling, so that pixels are exact.
    explicit OffscreenWindow(platform::WindowOptions options);
    ~OffscreenWindow();
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    bool IsOpen() const { return _frontEnd != nullptr; }
    const std::string& OpenError() const { return _openError; }
    platform::WindowedFrontEnd& FrontEnd() { return *_frontEnd; }
    // Draws one frame of the scene and reads it back (a failed run or read is a test failure).
    Frame Draw(engine::Scene& scene);

private:
    ScopedEnv _driver{"SDL_VIDEODRIVER", "offscreen"};
    std::filesystem::path _shot;
    std::string _openError;
    std::unique_ptr<platform::WindowedFrontEnd> _frontEnd;
};
