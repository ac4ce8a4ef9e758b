#pragma once
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// The rectangle of a user-interface element inside its parent's rectangle, in canvas units
// (top-left origin, y downwards, so anchor (0, 0) is the parent's top-left corner and (1, 1) its
// bottom-right one).
//
// The anchors mark a box inside the parent: a point when anchorMin == anchorMax (the element keeps
// its size and follows that point of the parent), a band or the whole parent when they differ (the
// element stretches with the parent). The element's size is the anchor box grown by sizeDelta. Its
// pivot (0..1 inside the element) sits at the matching point of the anchor box moved by the anchored
// position, which is the transform's local x and y: the element's local scale then shrinks or grows
// it about the pivot, as the press animation of a button does.
class UiRect final : public Component {
public:
    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 a) { _anchorMin = a; }
    void SetAnchorMax(Vector2 a) { _anchorMax = a; }
    void SetAnchors(Vector2 min, Vector2 max) { _anchorMin = min; _anchorMax = max; }
    void SetPivot(Vector2 p) { _pivot = p; }
    void SetSizeDelta(Vector2 d) { _sizeDelta = d; }

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);

    // Distances of the element's top-left and bottom-right corners from the anchor box's, in the
    // parent's units (before the element's own scale); setting one keeps the other corner in place.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 offset);
    void SetOffsetMax(Vector2 offset);

    // Fills the parent, inset by the given margins.
    void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    // A fixed-size element whose pivot and anchor are the same point of the parent.
    void Place(Vector2 anchor, Vector2 size, Vector2 position = {}, Vector2 pivot = {0.5f, 0.5f});

    // Size in the parent's units for a parent of the given size.
    Vector2 SizeIn(Vector2 parentSize) const;

private:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
};

} // namespace engine
