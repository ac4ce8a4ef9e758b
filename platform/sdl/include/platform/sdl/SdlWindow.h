#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/WindowOptions.h"

struct SDL_Window;

namespace engine {
class Input;
}

namespace platform {

// The desktop window with its GL context: desktop GL 3.3 core where the driver has it, GL ES 3
// otherwise; high-density aware (the drawable is in device pixels), resizable down to a minimum,
// F11 or Alt+Enter for full screen. Game controllers play as keys: A is "space" (the main button,
// a jump), B and Back "escape", Start "pause", the pad's arrows "up", "left" and "right".
class SdlWindow {
public:
    static constexpr const char* NoDisplayMessage = "no display: run with --headless, or under xvfb-run";

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False with a message fit for the user when there is no display or no usable GL context.
    // `videoStarted`, when given, runs once SDL's video part is up, before the window is made: work
    // started there runs beside the slow window and context, not beside the video start, which
    // another busy thread of the process slows down.
    bool Open(const WindowOptions& options, std::string& error, const std::function<void()>& videoStarted = {});
    void Close();

    // Moves pending window events into `input` as canvas-pixel pointer events and named keys.
    // False once the user has asked to close the window.
    bool PumpEvents(engine::Input& input);
    // The app is in the background: the window is minimised or hidden, another window has the
    // focus, or the system sent it away (and has not brought it back). Follows the events
    // PumpEvents read. A player who looks away from the game is not playing it.
    bool InBackground() const { return _hidden || _systemBackground || _unfocused; }
    // Seen on screen, though perhaps in the background (behind the window that has the focus).
    bool Visible() const { return !_hidden && !_systemBackground; }
    void Present();
    void DrawableSize(int& width, int& height) const;
    // The client area's place and size in desktop coordinates, and the usable area (the display
    // less panels and docks) of the display it is on.
    void Bounds(int& x, int& y, int& width, int& height) const;
    void UsableBounds(int& x, int& y, int& width, int& height) const;
    void ToggleFullscreen();
    bool fullscreen() const { return _fullscreen; }

    bool gles() const { return _gles; }
    bool vsync() const { return _vsync; }
    const std::string& videoDriver() const { return _videoDriver; }
    static void* GetProcAddress(const char* name);

private:
    bool CreateWindowAndContext(const WindowOptions& options, bool gles, std::string& error);
    // Shows the window created hidden; when `fit`, fitted to its display (once more with the frame
    // the window manager gave it) and kept from shrinking below the minimum.
    void ShowFitted(bool fit);
    void ToCanvas(int x, int y, float& cx, float& cy) const;
    void OpenController(int deviceIndex);
    void CloseControllers();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _gles = false;
    bool _vsync = false;
    bool _fullscreen = false;
    bool _hidden = false;
    bool _systemBackground = false;
    bool _unfocused = false;
    bool _videoInitialised = false;
    bool _controllersInitialised = false;
    // SDL_GameController handles, opened as they are plugged in.
    std::vector<void*> _controllers;
    std::string _videoDriver;
    // Where each button went down, for telling a click from a drag.
    float _downX[2] = {0, 0};
    float _downY[2] = {0, 0};
    bool _down[2] = {false, false};
};

} // namespace platform
