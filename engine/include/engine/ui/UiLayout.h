#pragma once
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PixelRect.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Scene;

// Where an element of a canvas lands in the window this frame.
struct UiNode {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    PixelRect rect;
    float pixelsPerUnit = 1;  // window pixels per canvas unit at this element (its scale included)
};

// Resolves element rectangles to window pixels. Elements are visited in draw order: canvases by
// sorting order (then scene order), and inside a canvas the hierarchy depth first, a parent
// before its children and earlier siblings before later ones, so a later element is on top.
// Inactive objects and everything below them are skipped. An object without a UiRect under a
// canvas takes its parent's rectangle.
class UiLayout {
public:
    // The active, enabled canvases that are not inside another canvas, in draw order. A canvas
    // inside another is laid out as an ordinary element of the outer one.
    static void CollectCanvases(const Scene& scene, std::vector<Canvas*>& out);
    // The same from `every` canvas component of the scene in scene order (shown or not), as a
    // caller keeps it between structural changes of the scene.
    static void CollectCanvases(const std::vector<Canvas*>& every, std::vector<Canvas*>& out);

    template <class Visit> static void Walk(Canvas& canvas, Visit&& visit);

    // The rectangle of one element, found by walking up to its canvas; false when the object is not
    // shown (inactive, or under no active, enabled canvas).
    static bool Resolve(const GameObject& object, UiNode& out);

private:
    // An element's coordinate frame: window pixel = origin + scale * local, and its rectangle in
    // local units.
    struct Frame {
        Vector2 origin;
        Vector2 scale;
        Vector2 rectMin;
        Vector2 rectSize;
    };
    static Frame RootFrame(const Canvas& canvas);
    static Frame ChildFrame(const Frame& parent, const GameObject& child);
    static UiNode ToNode(const Frame& f, GameObject* object, Canvas* canvas);
    template <class Visit> static void WalkFrom(GameObject& go, const Frame& frame, Canvas& canvas, Visit& visit);
};

template <class Visit> void UiLayout::Walk(Canvas& canvas, Visit&& visit) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy()) return;
    Frame f = RootFrame(canvas);
    visit(ToNode(f, &root, &canvas));
    // By index: a visitor may add children (they are visited when reached).
    for (std::size_t i = 0; i < root.transform().children().size(); ++i)
        WalkFrom(root.transform().children()[i]->gameObject(), f, canvas, visit);
}

template <class Visit> void UiLayout::WalkFrom(GameObject& go, const Frame& parent, Canvas& canvas, Visit& visit) {
    if (!go.activeSelf() || go.IsDestroyed()) return;
    Frame f = ChildFrame(parent, go);
    visit(ToNode(f, &go, &canvas));
    for (std::size_t i = 0; i < go.transform().children().size(); ++i)
        WalkFrom(go.transform().children()[i]->gameObject(), f, canvas, visit);
}

} // namespace engine
