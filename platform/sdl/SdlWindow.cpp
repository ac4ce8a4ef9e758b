/*
 * Opens the game's SDL window with an OpenGL context, sizes it to the display, and turns SDL's
 * event queue into the game's own keys and pointer events. Open starts the video part, creates
 * window and context together, shows the window and then starts controllers; Close undoes this in
 * reverse. After that, each frame calls PumpEvents first and Present last. PumpEvents also keeps
 * the flags that tell whether the player is away, and the open controllers, which come and go
 * through events. Mouse positions arrive in window points and are scaled to drawable pixels before
 * the game sees them.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/StartupSteps.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "WindowFit.h"

namespace platform {

namespace {
// A press and release further apart than this (window points) is a drag, not a click.
constexpr float kClickSlop = 12.0f;

bool HasDisplay() {
    // An explicit driver (offscreen, wayland, kmsdrm...) is SDL's to judge; otherwise X11 or
    // Wayland needs its socket.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as not set.
    return (x && *x) || (wayland && *wayland);
}

// SDL's key names, lower-cased, with the few the game names differently.
void KeyName(SDL_Keycode key, char* out, std::size_t size) {
    // SDL has separate names for the main and the keypad Enter; the game gets one name for both.
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        std::strncpy(out, "enter", size);
        return;
    }
    const char* name = SDL_GetKeyName(key);
    std::size_t i = 0;
    // A long name is cut to size - 1 characters, leaving room for the terminator. The cast to
    // unsigned char matters because tolower is undefined for negative values, which bytes above
    // 127 can be as plain char.
    for (; name && name[i] && i + 1 < size; ++i) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    out[i] = '\0';
}

// The result indexes the two-element _down, _downX and _downY arrays, so PumpEvents must drop -1
// before using it.
int ButtonIndex(Uint8 button) { return button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 1 : -1; }

// A controller's buttons as the keys that do the same; empty for one that does nothing.
const char* ControllerKey(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "space";
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return "escape";
    case SDL_CONTROLLER_BUTTON_START: return "pause";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "right";
    // An empty string rather than null, so the caller can test the first character directly.
    default: return "";
    }
}

// The display the player is looking at when the game starts: the one under the pointer.
int DisplayUnderPointer() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const SDL_Point p{x, y};
    // The pointer position and the display bounds share one desktop coordinate system, so a
    // display left of or above the first can have negative coordinates. When no display contains
    // the pointer, display 0 is taken.
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&p, &r)) return i;
    }
    return 0;
}

WindowFit::Rect UsableArea(int display) {
    SDL_Rect r{0, 0, 0, 0};
    // Some desktops report no usable area, or an empty one; the display's full bounds then stand
    // in, panels included.
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) SDL_GetDisplayBounds(display, &r);
    return {r.x, r.y, r.w, r.h};
}
} // namespace

SdlWindow::~SdlWindow() { Close(); }

// Static, so that it can be passed to the renderer as a plain function pointer.
void* SdlWindow::GetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

bool SdlWindow::Open(const WindowOptions& options, std::string& error, const std::function<void()>& videoStarted) {
    if (!options.offscreen && !HasDisplay()) {
        error = NoDisplayMessage;
        return false;
    }
    // Overriding, the hint outranks SDL_VIDEODRIVER; it is only read when the video part starts.
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // The driver has been chosen by now, so the override is lifted whether or not the start
    // succeeded, and does not linger for a later one.
    if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) {
        error = options.offscreen ? std::string("no offscreen GL context (") + SDL_GetError() + ")"
                                  : std::string(NoDisplayMessage) + " (" + SDL_GetError() + ")";
        return false;
    }
    // Set before anything else can fail, so that Close gives back exactly the one video start made
    // here.
    _videoInitialised = true;
    engine::StartupSteps::Mark("video started");
    // Runs after the video part is up but before the window exists, so work started here overlaps
    // with creating the window and context. It is not called when the video start failed.
    if (videoStarted) videoStarted();
    const char* driver = SDL_GetCurrentVideoDriver();
    _videoDriver = driver ? driver : "";
    std::string desktopError;
    // Desktop GL is tried first and ES only when that fails, unless ES was asked for. In that case
    // desktopError stays empty and the message below carries the ES error alone.
    if (options.gles || !CreateWindowAndContext(options, false, desktopError)) {
        std::string esError;
        if (!CreateWindowAndContext(options, true, esError)) {
            error = "no OpenGL 3.3 or GL ES 3.0 context: " + (desktopError.empty() ? "" : desktopError + "; ") + esError;
            Close();
            return false;
        }
    }
    engine::StartupSteps::Mark("window and GL context");
    // The swap interval belongs to the current context, so this has to follow its creation. _vsync
    // is true only if the driver accepted it; the frame loop picks its own pacing by that.
    _vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    ShowFitted(options.width <= 0 || options.height <= 0);
    if (options.fullscreen) ToggleFullscreen();
    // Controllers are a bonus: the game plays without them.
    _controllersInitialised = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!_controllersInitialised) engine::Log::Warning(std::string("no game controllers: ") + SDL_GetError());
    engine::StartupSteps::Mark("window shown, controllers");
    return true;
}

// Fits twice, because the frame's size is unknown until the window is shown. On a usable area of
// 1920x1040 at 0,0 the first fit gives 527x936 at 696,52. If a 30-point title bar then turns up,
// the size stays but y becomes 30 + (1010 - 936) / 2 = 67, which centres window and frame
// together.
void SdlWindow::ShowFitted(bool fit) {
    if (!fit) {
        // A size asked for (a test's, a screenshot's) is kept, however small.
        SDL_ShowWindow(_window);
        return;
    }
    const int display = DisplayUnderPointer();
    WindowFit::Rect r = WindowFit::Fit(UsableArea(display), {});
    SDL_SetWindowSize(_window, r.width, r.height);
    SDL_SetWindowPosition(_window, r.x, r.y);
    SDL_SetWindowMinimumSize(_window, WindowFit::MinimumWidth, WindowFit::MinimumHeight);
    SDL_ShowWindow(_window);
    // The frame is known once the window manager has framed the window, that is after the show.
    WindowFit::Borders b;
    // Where the platform cannot tell the frame's size, the first fit stands.
    if (SDL_GetWindowBordersSize(_window, &b.top, &b.left, &b.bottom, &b.right) != 0) return;
    if (b.top == 0 && b.left == 0 && b.bottom == 0 && b.right == 0) return;
    r = WindowFit::Fit(UsableArea(display), b);
    SDL_SetWindowSize(_window, r.width, r.height);
    SDL_SetWindowPosition(_window, r.x, r.y);
}

void SdlWindow::Bounds(int& x, int& y, int& width, int& height) const {
    x = y = width = height = 0;
    if (!_window) return;
    SDL_GetWindowPosition(_window, &x, &y);
    SDL_GetWindowSize(_window, &width, &height);
}

void SdlWindow::UsableBounds(int& x, int& y, int& width, int& height) const {
    x = y = width = height = 0;
    if (!_window) return;
    const int display = SDL_GetWindowDisplayIndex(_window);
    // SDL gives a negative index on failure; display 0 is used then.
    const WindowFit::Rect r = UsableArea(display < 0 ? 0 : display);
    x = r.x;
    y = r.y;
    width = r.width;
    height = r.height;
}

void SdlWindow::OpenController(int deviceIndex) {
    // Joysticks that SDL has no controller mapping for are passed over, since their buttons could
    // not be named.
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        engine::Log::Warning(std::string("a game controller would not open: ") + SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(pad);
    engine::Log::Info(std::string("game controller: ") + (name ? name : "(no name)"));
    // The list owns the handle from here: it is closed when the device is removed or in
    // CloseControllers.
    _controllers.push_back(pad);
}

// Handles are closed before their subsystem is shut down, as closing them needs it running.
void SdlWindow::CloseControllers() {
    for (void* pad : _controllers) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    _controllers.clear();
    if (_controllersInitialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    _controllersInitialised = false;
}

// One attempt at a window and context of the given kind. The attributes must be set before the
// window is created, because SDL picks its pixel format from them. On failure no window is left
// behind, so Open can call this again for ES with a fresh one.
bool SdlWindow::CreateWindowAndContext(const WindowOptions& options, bool gles, std::string& error) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Hidden until it has its place: a window shown at one size and then moved flickers.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    const bool fit = options.width <= 0 || options.height <= 0;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               fit ? WindowFit::MinimumWidth : options.width, fit ? WindowFit::MinimumHeight : options.height,
                               flags);
    if (!_window) {
        error = SDL_GetError();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        error = std::string(gles ? "GL ES 3.0: " : "GL 3.3 core: ") + SDL_GetError();
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    _gles = gles;
    return true;
}

// The context goes before its window, and the window before the video part. Each handle is cleared
// as it goes, so the destructor finds nothing left to do after an explicit Close.
void SdlWindow::Close() {
    CloseControllers();
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    _context = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _videoInitialised = false;
}

void SdlWindow::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &width, &height);
}

// Scales by drawable size over window size. In a 720x1280 window with a 1440x2560 drawable, the
// point 100,50 becomes 200,100. The sizes are asked for each time, so a resize or a move to a
// display of another density is picked up at once.
void SdlWindow::ToCanvas(int x, int y, float& cx, float& cy) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    cx = static_cast<float>(x) * static_cast<float>(dw) / static_cast<float>(ww > 0 ? ww : 1);
    cy = static_cast<float>(y) * static_cast<float>(dh) / static_cast<float>(wh > 0 ? wh : 1);
}

void SdlWindow::ToggleFullscreen() {
    if (!_window) return;
    _fullscreen = !_fullscreen;
    // The desktop kind of full screen keeps the display's current mode; 0 returns to the window.
    SDL_SetWindowFullscreen(_window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Empties the queue in one call. A quit request only changes the result; events queued behind it
// are still handled.
bool SdlWindow::PumpEvents(engine::Input& input) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            open = false;
            break;
        // A window nobody can see is an app in the background, as a phone's system sends it there.
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            // Hidden, the window is away whatever has the focus; shown again it is back, also where
            // no window manager hands the focus back (X without one gives it to nobody).
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: _hidden = true; _unfocused = false; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED: _hidden = false; _unfocused = false; break;
            // Another window has the keyboard: the player is looking there.
            case SDL_WINDOWEVENT_FOCUS_LOST: _unfocused = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: _unfocused = false; break;
            default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // Kept apart from _hidden, so a window event cannot cancel the system's notice;
            // InBackground is true while either holds.
            _systemBackground = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            _systemBackground = false;
            break;
        case SDL_KEYDOWN: {
            // Holding a key down gives the game one press, not a stream of them.
            if (e.key.repeat) break;
            SDL_Keycode key = e.key.keysym.sym;
            // Both shortcuts are used up here, so Alt+Return never reaches the game as "enter".
            if (key == SDLK_F11 || (key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                ToggleFullscreen();
                break;
            }
            char name[engine::KeyEvent::MaxNameLength + 1];
            KeyName(key, name, sizeof name);
            if (name[0]) input.PushKey(name);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here "which" is a device index, while on removal it is an instance id; the two are
            // not interchangeable. SDL also sends this event for controllers already plugged in
            // when the subsystem starts, so Open need not look for them.
            OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = _controllers.begin(); it != _controllers.end(); ++it) {
                auto* pad = static_cast<SDL_GameController*>(*it);
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
                    SDL_GameControllerClose(pad);
                    _controllers.erase(it);
                    // Erasing invalidates the iterator, so the loop must end here.
                    break;
                }
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (const char* key = ControllerKey(e.cbutton.button); *key) input.PushKey(key);
            break;
        case SDL_MOUSEMOTION: {
            float x, y;
            ToCanvas(e.motion.x, e.motion.y, x, y);
            input.MovePointer(x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = ButtonIndex(e.button.button);
            if (b < 0) break;
            float x, y;
            ToCanvas(e.button.x, e.button.y, x, y);
            auto i = static_cast<std::size_t>(b);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // A click in the window is the player back, as a window manager would give it the
                // focus for; one without a window manager gives it none.
                _unfocused = false;
                _down[i] = true;
                _downX[i] = static_cast<float>(e.button.x);
                _downY[i] = static_cast<float>(e.button.y);
                input.PushPointer({engine::PointerEventType::Down, x, y, b});
            } else {
                input.PushPointer({engine::PointerEventType::Up, x, y, b});
                float dx = static_cast<float>(e.button.x) - _downX[i], dy = static_cast<float>(e.button.y) - _downY[i];
                // Measured in window points, not canvas pixels, so the limit feels the same at any
                // pixel density. Pressed at 100,100 and released at 108,106 the distance is 10, a
                // click; released at 110,110 it is about 14.1, a drag. Up is sent in both cases,
                // and before Click. A release whose press was not seen here gives no click.
                if (_down[i] && std::sqrt(dx * dx + dy * dy) <= kClickSlop)
                    input.PushPointer({engine::PointerEventType::Click, x, y, b});
                _down[i] = false;
            }
            break;
        }
        default:
            break;
        }
    }
    return open;
}

void SdlWindow::Present() {
    if (_window) SDL_GL_SwapWindow(_window);
}

} // namespace platform
