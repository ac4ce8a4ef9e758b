#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/WindowOptions.h"

namespace engine {
class ICanvas2D;
class Scene;
} // namespace engine

namespace platform {

// The desktop game: window, renderer and sound around the engine's frame loop. Open it before
// the scene is built, so that audio sources that play on creation already reach the sound device
// (and a missing display is reported before any work); then Run the scene.
class WindowedFrontEnd {
public:
    WindowedFrontEnd() = default;
    ~WindowedFrontEnd();
    WindowedFrontEnd(const WindowedFrontEnd&) = delete;
    WindowedFrontEnd& operator=(const WindowedFrontEnd&) = delete;

    bool Open(const WindowOptions& options, std::string& error);
    // Frames of real duration until the window closes or the options' time or frame count is
    // reached; writes the screenshot from the last frame when asked. 0 on success.
    int Run(engine::Scene& scene);
    // The same loop for a game that runs its own frames: `frame` gets each frame's duration and
    // whether the app is in the background, and draws with DrawFrame.
    int RunFrames(const std::function<void(double seconds, bool inBackground)>& frame);
    // The scene and, over it, what `overlay` paints; the screenshot when this is the last frame.
    void DrawFrame(const engine::Scene& scene, const std::function<void(engine::ICanvas2D&)>& overlay);
    // Draws the scene as it stands, once, and writes the options' screenshot from it (a run that
    // ticked the scene itself, such as the headless one). False when nothing was written.
    bool SaveFrame(const engine::Scene& scene);
    void Close();

    // Frames run by the last Run, and the mean time one took from its start to the buffer swap
    // (the game's frame, drawing and presenting; not the wait for the next frame), in milliseconds.
    long long framesRun() const { return _framesRun; }
    double meanFrameMilliseconds() const { return _framesRun ? _busySeconds * 1000.0 / static_cast<double>(_framesRun) : 0.0; }

    // Valid between Open and Close.
    GlRenderer& renderer() { return *_renderer; }
    SdlAudio& audio() { return _audio; }
    SdlWindow& window() { return _window; }

private:
    void Draw(const engine::Scene& scene);
    // In the background but in sight (another window has the focus): the game stands still, so
    // the last frame is drawn again, dimmed under a pause sign, for a window that must repaint.
    void DrawPaused();
    bool SaveScreenshot();

    WindowOptions _options;
    SdlWindow _window;
    // Made after the window's context and gone before it: GL objects die with a current context.
    std::unique_ptr<GlRenderer> _renderer;
    SdlAudio _audio;
    long long _framesRun = 0;
    bool _running = false, _lastFrame = false, _saved = false, _failed = false;
    // What was drawn last, to draw again for a screenshot when the window is closed.
    const engine::Scene* _drawn = nullptr;
    const std::function<void(engine::ICanvas2D&)>* _drawnOverlay = nullptr;
    double _busySeconds = 0;
    bool _open = false;
    bool _audioInstalled = false;
};

} // namespace platform
