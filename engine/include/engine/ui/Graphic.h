#pragma once
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/ui/PixelRect.h"

namespace engine {

class UiDrawList;

// Something drawn on a canvas, filling its element's rectangle. While enabled and a raycast target
// it also catches the pointer, even when fully transparent (an invisible tap area is an image with
// colour (0, 0, 0, 0)). A disabled graphic is neither drawn nor hit.
class Graphic : public Component {
public:
    Color color() const { return _color; }
    void SetColor(Color c) { _color = c; }
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // The colour a button multiplies in for its state (pressed, disabled); kept apart from the
    // colour so that game code recolouring a button's image does not fight its state tint.
    Color stateTint() const { return _stateTint; }
    void SetStateTint(Color tint) { _stateTint = tint; }
    Color DrawColor() const;

    // Appends what this graphic draws over `rect`; `pixelsPerUnit` turns canvas units (font sizes,
    // corner radii) into pixels.
    virtual void AppendDrawCommands(const PixelRect& rect, float pixelsPerUnit, UiDrawList& out) const = 0;

protected:
    explicit Graphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}

private:
    Color _color = Color::White();
    Color _stateTint = Color::White();
    bool _raycastTarget;
};

} // namespace engine
