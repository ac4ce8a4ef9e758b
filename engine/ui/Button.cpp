/*
 * Turns pointer events and interactable changes into two flags, a tint on one graphic and calls to
 * the click listeners. Each flag change ends in ApplyTint, which picks the tint afresh from both
 * flags, with disabled winning over pressed. Pointer clicks and clicks made by code pass the same
 * check in Click.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::Awake() {
    // The usual button is an image with a button on it: tint that one unless told otherwise.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (!interactable) _pressed = false;
    ApplyTint();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // White multiplies to no change, so the graphic being let go does not keep the last state's
    // tint.
    if (Graphic* old = targetGraphic.Get(); old && old != graphic) old->SetStateTint(Color::White());
    targetGraphic = graphic;
    ApplyTint();
}

void Button::OnDisable() {
    _pressed = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    g->SetStateTint(!_interactable ? disabledColor : _pressed ? pressedColor : normalColor);
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!_interactable) return;
    _pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

bool Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

} // namespace engine
