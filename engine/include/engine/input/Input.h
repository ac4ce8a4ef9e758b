#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "engine/input/KeyEvent.h"
#include "engine/input/PointerEvent.h"
#include "engine/math/Vector3.h"

namespace engine {

// The frame's input, filled by the front end (window events, the headless script) and drained by the
// scene's input stage, which routes it to the user interface. Events stay until the front end starts
// the next frame. Besides the queue it keeps the pointer's state, for code that follows a drag.
class Input {
public:
    Input();
    // The queue the running front end fills.
    static Input& Main();

    // Front end, once a frame before pushing the frame's events: forgets the previous frame's events,
    // presses and motion.
    void BeginFrame();
    void PushPointer(PointerEvent e);
    void PushKey(std::string_view name);
    // Moves the pointer; motion adds up until the next BeginFrame.
    void MovePointer(float x, float y);

    const std::vector<PointerEvent>& pointerEvents() const { return _pointerEvents; }
    const std::vector<KeyEvent>& keyEvents() const { return _keyEvents; }
    bool WasKeyPressed(std::string_view name) const;

    Vector2 pointerPosition() const { return _pointerPosition; }
    Vector2 pointerDelta() const { return _pointerDelta; }
    bool IsPointerHeld(int button) const { return ValidButton(button) && _held[static_cast<std::size_t>(button)]; }
    bool WasPointerPressed(int button) const { return ValidButton(button) && _pressed[static_cast<std::size_t>(button)]; }

    // Size of the drawing surface in canvas pixels, set by the front end.
    void SetCanvasSize(int width, int height) { _canvasWidth = width; _canvasHeight = height; }
    int canvasWidth() const { return _canvasWidth; }
    int canvasHeight() const { return _canvasHeight; }

private:
    static bool ValidButton(int button) { return button >= 0 && button < 2; }

    std::vector<PointerEvent> _pointerEvents;
    std::vector<KeyEvent> _keyEvents;
    Vector2 _pointerPosition{};
    Vector2 _pointerDelta{};
    bool _hasPosition = false;
    std::array<bool, 2> _held{};
    std::array<bool, 2> _pressed{};
    int _canvasWidth = 0;
    int _canvasHeight = 0;
};

} // namespace engine
