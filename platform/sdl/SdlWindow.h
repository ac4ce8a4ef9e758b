#pragma once
#include <string>

#include "platform/sdl/WindowOptions.h"

struct SDL_Window;

namespace engine {
class Input;
}

namespace platform {

// The desktop window with its GL context: desktop GL 3.3 core where the driver has it, GL ES 3
// otherwise; high-density aware (the drawable is in device pixels), resizable, F11 for full screen.
class SdlWindow {
public:
    static constexpr const char* NoDisplayMessage = "no display: run with --headless, or under xvfb-run";

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False with a message fit for the user when there is no display or no usable GL context.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();

    // Moves pending window events into `input` as canvas-pixel pointer events and named keys.
    // False once the user has asked to close the window.
    bool PumpEvents(engine::Input& input);
    // The app is in the background: the window is minimised or hidden, or the system sent it away
    // (and has not brought it back). Follows the events PumpEvents read.
    bool InBackground() const { return _hidden || _systemBackground; }
    void Present();
    void DrawableSize(int& width, int& height) const;
    void ToggleFullscreen();

    bool gles() const { return _gles; }
    bool vsync() const { return _vsync; }
    const std::string& videoDriver() const { return _videoDriver; }
    static void* GetProcAddress(const char* name);

private:
    bool CreateWindowAndContext(const WindowOptions& options, bool gles, std::string& error);
    void ToCanvas(int x, int y, float& cx, float& cy) const;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _gles = false;
    bool _vsync = false;
    bool _fullscreen = false;
    bool _hidden = false;
    bool _systemBackground = false;
    bool _videoInitialised = false;
    std::string _videoDriver;
    // Where each button went down, for telling a click from a drag.
    float _downX[2] = {0, 0};
    float _downY[2] = {0, 0};
    bool _down[2] = {false, false};
};

} // namespace platform
