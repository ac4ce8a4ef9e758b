#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/ui/ClickEvent.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {

class Graphic;

// A clickable element: runs its click listeners when clicked while interactable. A button that is
// not interactable still covers what lies under it (its image stays a raycast target), so a click
// on a greyed-out button reaches nothing at all; every click handler on its element is held back,
// not just the listeners.
//
// With a target graphic the button tints it for its state: normal, pressed (while the pointer is
// held on it), disabled (not interactable).
class Button final : public Component, public IPointerClickHandler, public IPointerDownHandler, public IPointerUpHandler {
public:
    ClickEvent onClick;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);

    // The graphic tinted for the state; the button's own image when none is given.
    ObjectRef<Graphic> targetGraphic;
    void SetTargetGraphic(Graphic* graphic);

    Color normalColor = Color::White();
    Color pressedColor{0.8f, 0.8f, 0.8f, 1};
    Color disabledColor{0.7f, 0.7f, 0.7f, 0.6f};

    bool IsPressed() const { return _pressed; }

    void Awake() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

    // Clicks it as the pointer would: nothing when not interactable or not active and enabled.
    // Returns whether the listeners ran.
    bool Click();

private:
    void ApplyTint();

    bool _interactable = true;
    bool _pressed = false;
};

} // namespace engine
