/*
 * Works out an element's size, position and corner offsets from its anchors, pivot and size delta.
 * The position is not stored here but in the transform's local x and y, so moving the transform
 * moves the element.
 */
#include "engine/ui/UiRect.h"

#include "engine/scene/Transform.h"

namespace engine {

Vector2 UiRect::anchoredPosition() const {
    Vector3 p = transform().localPosition();
    return {p.x, p.y};
}

void UiRect::SetAnchoredPosition(Vector2 p) {
    Vector3 old = transform().localPosition();
    // Keeps the transform's z, which the rectangle does not use.
    transform().SetLocalPosition({p.x, p.y, old.z});
}

// offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = anchoredPosition + sizeDelta * (1 - pivot).
Vector2 UiRect::offsetMin() const {
    Vector2 a = anchoredPosition();
    return {a.x - _sizeDelta.x * _pivot.x, a.y - _sizeDelta.y * _pivot.y};
}

Vector2 UiRect::offsetMax() const {
    Vector2 a = anchoredPosition();
    return {a.x + _sizeDelta.x * (1 - _pivot.x), a.y + _sizeDelta.y * (1 - _pivot.y)};
}

void UiRect::SetOffsetMin(Vector2 offset) {
    // Read before the size changes, because offsetMax depends on it. With pivot 0.5, size 100 and
    // position 0 the far corner is at 50; an offset of -30 gives size 80 and position 10, and the
    // corner stays at 50.
    Vector2 max = offsetMax();
    _sizeDelta = {max.x - offset.x, max.y - offset.y};
    SetAnchoredPosition({offset.x + _sizeDelta.x * _pivot.x, offset.y + _sizeDelta.y * _pivot.y});
}

void UiRect::SetOffsetMax(Vector2 offset) {
    Vector2 min = offsetMin();
    _sizeDelta = {offset.x - min.x, offset.y - min.y};
    SetAnchoredPosition({min.x + _sizeDelta.x * _pivot.x, min.y + _sizeDelta.y * _pivot.y});
}

void UiRect::Stretch(float left, float top, float right, float bottom) {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    SetOffsetMin({left, top});
    SetOffsetMax({-right, -bottom});
}

void UiRect::Place(Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivot) {
    _anchorMin = _anchorMax = anchor;
    _pivot = pivot;
    _sizeDelta = size;
    SetAnchoredPosition(position);
}

Vector2 UiRect::SizeIn(Vector2 parentSize) const {
    return {parentSize.x * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x,
            parentSize.y * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y};
}

} // namespace engine
