/*
 * Turns canvas elements into window-pixel rectangles by passing a coordinate frame down the
 * hierarchy: RootFrame starts it from the canvas's scale factor, ChildFrame derives an element's
 * frame from its parent's, and ToNode converts the result to pixels. Resolve goes through the same
 * steps as the header's Walk, so looking up one element and walking the whole canvas agree on its
 * rectangle. Nothing is kept between calls.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include "engine/scene/Scene.h"

namespace engine {

namespace {
void KeepOuterInDrawOrder(std::vector<Canvas*>& out) {
    std::erase_if(out, [](Canvas* c) {
        if (!c->IsEnabled()) return true;
        // The search starts at the parent, so a canvas is not taken for its own outer canvas.
        const Transform* parent = c->transform().parent();
        return parent && parent->gameObject().GetComponentInParent<Canvas>() != nullptr;
    });
    // Insertion sort: stable, and unlike std::stable_sort it never asks for a buffer, which matters
    // as this runs every frame; there are only a handful of canvases.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j - 1]->sortingOrder() > out[j]->sortingOrder(); --j)
            std::swap(out[j - 1], out[j]);
}
} // namespace

void UiLayout::CollectCanvases(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    scene.FindObjectsOfType<Canvas>(out);
    KeepOuterInDrawOrder(out);
}

void UiLayout::CollectCanvases(const std::vector<Canvas*>& every, std::vector<Canvas*>& out) {
    out.clear();
    // The kept list can hold canvases hidden or destroyed since it was gathered, so each is
    // checked again here.
    for (Canvas* c : every)
        if (!c->IsDestroyed() && !c->gameObject().IsDestroyed() && c->gameObject().activeInHierarchy()) out.push_back(c);
    KeepOuterInDrawOrder(out);
}

UiLayout::Frame UiLayout::RootFrame(const Canvas& canvas) {
    float s = canvas.ScaleFactor();
    return {{0, 0}, {s, s}, {0, 0}, canvas.SizeInUnits()};
}

// With a parent 800 by 600 at scale 2 and origin 0, a 100 by 100 element with anchors and pivot at
// 0.5 and position (10, 0) has its pivot at (410, 300), so its origin is pixel (820, 600) and its
// rectMin (-50, -50). ToNode then gives pixels 720 to 920 across and 500 to 700 down.
UiLayout::Frame UiLayout::ChildFrame(const Frame& parent, const GameObject& child) {
    const UiRect* r = child.GetComponent<UiRect>();
    if (!r) return parent;
    Vector2 size = r->SizeIn(parent.rectSize);
    Vector2 amin = r->anchorMin(), amax = r->anchorMax(), pivot = r->pivot(), pos = r->anchoredPosition();
    Vector2 boxMin{parent.rectMin.x + amin.x * parent.rectSize.x, parent.rectMin.y + amin.y * parent.rectSize.y};
    Vector2 boxSize{(amax.x - amin.x) * parent.rectSize.x, (amax.y - amin.y) * parent.rectSize.y};
    Vector2 pivotAt{boxMin.x + boxSize.x * pivot.x + pos.x, boxMin.y + boxSize.y * pivot.y + pos.y};
    Vector3 scale = child.transform().localScale();
    Frame f;
    f.origin = {parent.origin.x + parent.scale.x * pivotAt.x, parent.origin.y + parent.scale.y * pivotAt.y};
    f.scale = {parent.scale.x * scale.x, parent.scale.y * scale.y};
    f.rectMin = {-pivot.x * size.x, -pivot.y * size.y};
    f.rectSize = size;
    return f;
}

UiNode UiLayout::ToNode(const Frame& f, GameObject* object, Canvas* canvas) {
    Vector2 a{f.origin.x + f.scale.x * f.rectMin.x, f.origin.y + f.scale.y * f.rectMin.y};
    Vector2 b{f.origin.x + f.scale.x * (f.rectMin.x + f.rectSize.x), f.origin.y + f.scale.y * (f.rectMin.y + f.rectSize.y)};
    return {object, canvas, PixelRect::FromCorners(a, b), std::abs(f.scale.y)};
}

bool UiLayout::Resolve(const GameObject& object, UiNode& out) {
    if (!object.activeInHierarchy() || object.IsDestroyed()) return false;
    // The chain from the object up to the outermost canvas above it.
    const GameObject* chain[64];
    int depth = 0;
    Canvas* canvas = nullptr;
    int canvasDepth = -1;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (depth == 64) return false;  // deeper than any screen we author
        chain[depth] = &t->gameObject();
        // Each canvas found higher up replaces the last, so the loop ends with the outermost one,
        // and only that one has to be enabled.
        if (auto* c = t->gameObject().GetComponent<Canvas>()) {
            canvas = c;
            canvasDepth = depth;
        }
        ++depth;
    }
    if (!canvas || !canvas->IsEnabled()) return false;
    Frame f = RootFrame(*canvas);
    // Replays the chain downwards from just below the canvas. For the canvas's own object the loop
    // does not run and the root frame stands.
    for (int i = canvasDepth - 1; i >= 0; --i) f = ChildFrame(f, *chain[i]);
    out = ToNode(f, const_cast<GameObject*>(&object), canvas);
    return true;
}

} // namespace engine
