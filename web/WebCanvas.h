#pragma once
#include <string>

struct GLFWwindow;

namespace engine {
class Input;
}

namespace platform {

// The page's canvas as the game's window: a WebGL 2 context made through emscripten's GLFW, a
// drawing surface kept at the canvas's shown size in device pixels, and the page's pointer and key
// events turned into the engine's input (the page's script hands them over, see
// library_quorvane.js). Mouse, touch and pen all arrive as pointer events and go on as presses and
// releases; the user interface makes clicks of them (a press and a release on the same element), so
// a tap is a click as a mouse click is.
class WebCanvas {
public:
    // Beyond this many device pixels per CSS pixel the surface stops growing: a phone's 3x screen
    // gets 2x, which fills as sharp to the eye at less than half the pixels.
    static constexpr double MaxPixelRatio = 2.0;

    WebCanvas() = default;
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // False with a message fit for the page when WebGL 2 is missing.
    bool Open(engine::Input& input, std::string& error);
    void Close();

    // Follows the canvas's shown size; answers the drawing surface in device pixels.
    void UpdateSize(int& width, int& height);
    static void* GetProcAddress(const char* name);

    // From the page's listeners; `x`, `y` are CSS pixels from the canvas's top left. A cancelled
    // pointer (the browser took it over) lets go off the canvas, so it clicks nothing.
    void PointerDown(int pointerId, int button, float x, float y);
    void PointerUp(int pointerId, int button, float x, float y, bool cancelled);
    void PointerMove(float x, float y);
    void Key(const char* name);
    // Presses released (taps and clicks) handed to the game so far.
    long long clicks() const { return _clicks; }

private:
    void ToSurface(float x, float y, float& sx, float& sy) const;

    GLFWwindow* _window = nullptr;
    engine::Input* _input = nullptr;
    int _width = 0, _height = 0;
    double _cssWidth = 1, _cssHeight = 1;
    // The pointer that pressed (one at a time: a second finger is ignored) and with which button.
    int _downPointer = -1;
    int _downButton = 0;
    long long _clicks = 0;
};

} // namespace platform
