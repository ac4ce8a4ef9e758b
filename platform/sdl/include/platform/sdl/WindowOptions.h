#pragma once
#include <functional>
#include <string>

namespace engine {
class ICanvas2D;
class Input;
} // namespace engine

namespace platform {

struct WindowOptions {
    // The client area in window points; 0 by 0 fits the window to the display it opens on
    // (WindowFit), which a player's window does.
    int width = 0;
    int height = 0;
    std::string title = "Quorvane";
    bool fullscreen = false;
    bool vsync = true;
    // Ask for GL ES 3 even where desktop GL is there: tries the phone and browser path on a desktop.
    bool gles = false;
    // Written from the last frame, when set.
    std::string screenshotPath;
    // Stop after this many seconds of real time, or this many frames; 0 runs until the window closes.
    double seconds = 0;
    long long frames = 0;
    // Asked once a frame, after the game's part of it and before drawing: true makes this frame
    // the last (the one shown and written to the screenshot). For clocks the window does not keep,
    // such as the game's own time.
    std::function<bool()> stopWhen;
    // SDL's offscreen driver: a GL context with no window and no input, for pictures of a run that
    // has no display (whatever SDL_VIDEODRIVER says).
    bool offscreen = false;
    // Multisampling of the 3D view (0 for none, -1 to choose: on for a GPU, off for a software
    // rasterizer) and the sun's shadow map size (0 for no shadows).
    int samples = -1;
    int shadowMapSize = 1024;
    // The content folder: its sprites/ and atlas/ pictures and its audio/ sounds (WAV, OGG) join or
    // replace the built-in ones by name. Empty for the built-in ones alone.
    std::string contentDirectory;
    // Where the renderer keeps its atlas and font between launches; empty for no cache.
    std::string cacheDirectory;
    bool audio = true;
    // Where window events go; the engine's main queue when null.
    engine::Input* input = nullptr;
    // Paints the 2D overlay each frame, after the 3D view.
    std::function<void(engine::ICanvas2D&)> paintOverlay;
    // Told after each buffer swap: the frame's number (from 1) and the seconds it took from its
    // start to the swap. For benchmarks of start-up and frame time.
    std::function<void(long long frame, double seconds)> framePresented;
};

} // namespace platform
