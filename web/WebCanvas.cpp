/*
 * Measures the canvas, makes the WebGL context on it and turns the page's pointer and key calls
 * into the engine's input. Open has to succeed first, since it stores the input and asks the page
 * for events. UpdateSize then records both the shown size and the surface size, and ToSurface
 * scales pointer positions by their quotient, so a press lands where the last measurement puts it.
 */
#include "WebCanvas.h"

#include <GLFW/glfw3.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "WebPage.h"

namespace platform {

WebCanvas::~WebCanvas() { Close(); }

void* WebCanvas::GetProcAddress(const char* name) { return reinterpret_cast<void*>(glfwGetProcAddress(name)); }

bool WebCanvas::Open(engine::Input& input, std::string& error) {
    _input = &input;
    if (!glfwInit()) {
        error = "the page could not start its window layer";
        return false;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    // The renderer draws its 3D view multisampled off screen; the page's own buffer needs none.
    glfwWindowHint(GLFW_SAMPLES, 0);
    int width = 0, height = 0;
    UpdateSize(width, height);
    _window = glfwCreateWindow(std::max(width, 1), std::max(height, 1), "Quorvane", nullptr, nullptr);
    if (!_window) {
        error = "this browser cannot draw the game: it has no WebGL 2";
        glfwTerminate();
        return false;
    }
    glfwMakeContextCurrent(_window);
    // Forgetting the size makes UpdateSize set the canvas again even if the measurement is
    // unchanged, whatever size the window's creation gave it.
    _width = _height = 0;
    UpdateSize(width, height);
    WebPage::ListenForInput(this);
    return true;
}

void WebCanvas::Close() {
    // A failed Open leaves no window and has ended GLFW itself where needed, so there is nothing
    // to undo; this also lets the destructor follow an explicit Close.
    if (!_window) return;
    WebPage::ListenForInput(nullptr);
    glfwDestroyWindow(_window);
    glfwTerminate();
    _window = nullptr;
}

void WebCanvas::UpdateSize(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = std::min(std::max(emscripten_get_device_pixel_ratio(), 1.0), MaxPixelRatio);
    // With a ratio of 3 held to 2, a canvas 390 CSS pixels wide gets 780; one with no size still
    // gets 1.
    int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (w != _width || h != _height) {
        emscripten_set_canvas_element_size("#canvas", w, h);
        _width = w;
        _height = h;
    }
    // ToSurface divides by these, so they must not be zero.
    _cssWidth = cssWidth > 0 ? cssWidth : 1;
    _cssHeight = cssHeight > 0 ? cssHeight : 1;
    width = _width;
    height = _height;
    if (_input) _input->SetCanvasSize(_width, _height);
}

void WebCanvas::ToSurface(float x, float y, float& sx, float& sy) const {
    sx = x * static_cast<float>(_width / _cssWidth);
    sy = y * static_cast<float>(_height / _cssHeight);
}

void WebCanvas::PointerDown(int pointerId, int button, float x, float y) {
    if (!_input || button < 0 || button > 1) return;
    if (_downPointer >= 0 && _downPointer != pointerId) return;
    float sx, sy;
    ToSurface(x, y, sx, sy);
    _downPointer = pointerId;
    _downButton = button;
    // Moved first, because a finger has no hover to bring the pointer here before its press.
    _input->MovePointer(sx, sy);
    _input->PushPointer({engine::PointerEventType::Down, sx, sy, button});
}

void WebCanvas::PointerUp(int pointerId, int button, float x, float y, bool cancelled) {
    if (!_input || pointerId != _downPointer) return;
    (void)button;  // the release belongs to the button that pressed
    _downPointer = -1;
    // A cancelled press still sends its Up, at (-1, -1), so that the button does not stay held.
    float sx = -1, sy = -1;
    if (!cancelled) ToSurface(x, y, sx, sy);
    if (!cancelled) _input->MovePointer(sx, sy);
    _input->PushPointer({engine::PointerEventType::Up, sx, sy, _downButton});
    if (!cancelled) ++_clicks;
}

void WebCanvas::PointerMove(float x, float y) {
    if (!_input) return;
    float sx, sy;
    ToSurface(x, y, sx, sy);
    _input->MovePointer(sx, sy);
}

void WebCanvas::Key(const char* name) {
    if (_input && name && *name) _input->PushKey(name);
}

} // namespace platform
