#pragma once
#include <functional>
#include <string>

namespace engine {
class ICanvas2D;
class Input;
} // namespace engine

namespace platform {

struct WindowOptions {
    int width = 720;
    int height = 1280;
    std::string title = "Quorvane";
    bool fullscreen = false;
    bool vsync = true;
    // Written from the last frame, when set.
    std::string screenshotPath;
    // Stop after this many seconds of real time, or this many frames; 0 runs until the window closes.
    double seconds = 0;
    long long frames = 0;
    // Multisampling of the 3D view (0 for none).
    int samples = 4;
    // PNG sprites and WAV/OGG sounds that replace or join the built-in ones; empty for none.
    std::string spriteDirectory;
    std::string soundDirectory;
    bool audio = true;
    // Where window events go; the engine's main queue when null.
    engine::Input* input = nullptr;
    // Paints the 2D overlay each frame, after the 3D view.
    std::function<void(engine::ICanvas2D&)> paintOverlay;
};

} // namespace platform
