/*
 * Collects a frame's pointer and key events and folds the pointer events into position, motion and
 * button state. BeginFrame has to come before the frame's pushes: it empties the per-frame data
 * but leaves position and held buttons, which carry over.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

Input::Input() {
    _pointerEvents.reserve(64);
    _keyEvents.reserve(32);
}

Input& Input::Main() {
    static Input input;
    return input;
}

void Input::BeginFrame() {
    _pointerEvents.clear();
    _keyEvents.clear();
    _pointerDelta = {};
    _pressed = {};
}

void Input::PushPointer(PointerEvent e) {
    // An event with a button outside the tracked range still moves the pointer and is queued.
    MovePointer(e.x, e.y);
    if (ValidButton(e.button)) {
        auto b = static_cast<std::size_t>(e.button);
        if (e.type == PointerEventType::Down) {
            _held[b] = true;
            // Stays set when the release follows in the same frame, so a quick click is not lost.
            _pressed[b] = true;
        } else if (e.type == PointerEventType::Up) {
            _held[b] = false;
        }
    }
    _pointerEvents.push_back(e);
}

void Input::PushKey(std::string_view name) { _keyEvents.emplace_back(name); }

void Input::MovePointer(float x, float y) {
    // The first position ever seen is no motion: the pointer did not travel from the corner.
    if (_hasPosition) _pointerDelta = _pointerDelta + Vector2{x - _pointerPosition.x, y - _pointerPosition.y};
    _pointerPosition = {x, y};
    _hasPosition = true;
}

bool Input::WasKeyPressed(std::string_view name) const {
    return std::any_of(_keyEvents.begin(), _keyEvents.end(), [name](const KeyEvent& k) { return k.name() == name; });
}

} // namespace engine
