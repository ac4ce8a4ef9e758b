#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Canvas;
class GameObject;
class Input;
class Scene;
class UiDrawList;

// Routes the pointer to the user interface of one scene.
//
// A press goes to the topmost element under the pointer that can catch it: an enabled graphic that
// is a raycast target, on an active object, under an active canvas (later in draw order is on top).
// The press is then handed to the nearest object, from that element up through its parents, with
// an enabled component of the matching kind (IPointerDownHandler, IPointerClickHandler); every such
// component on that object is called. An element that catches the pointer but handles nothing
// swallows it, which is how panels and overlays shield what lies under them. An object holding a
// button that is not interactable is handed nothing.
//
// A click is a press and a release whose click handler is the same object. Pointer positions are
// window pixels; nothing here depends on the time scale, so the user interface works while the game
// is paused.
class UiEventSystem {
public:
    explicit UiEventSystem(Scene& scene);

    // The frame's pointer events, in order (the scene's input stage calls this). Takes the
    // window size from the queue when the front end has set one.
    void ProcessInput(const Input& input);

    void PointerDown(Vector2 position, int pointerId = 0);
    void PointerUp(Vector2 position, int pointerId = 0);
    // Press and release at one point; true when a click handler received it.
    bool Click(Vector2 position, int pointerId = 0);

    // For input scripts: clicks the centre of the named object's rectangle when it is shown and
    // interactable and nothing covers that point; otherwise writes a warning saying why and clicks
    // nothing. The object must handle the click or the press itself (a button, the tap area).
    // Without `explainRefusal` a refusal is silent: for trying one name after another.
    bool ClickObject(std::string_view name, bool explainRefusal = true);

    // The element that would catch a press at the point, or nullptr.
    GameObject* Raycast(Vector2 position);

    // Everything the canvases draw this frame, back to front.
    void BuildDrawList(UiDrawList& out);

    Scene& scene() const { return *_scene; }

private:
    struct Press {
        int pointerId = 0;
        Vector2 position;
        ObjectRef<GameObject> upTarget;
        ObjectRef<GameObject> clickTarget;
    };
    // The canvases to lay out now; the scene's canvas components are gathered again only after
    // its structure changed, since a scripted click may raycast thousands of times a frame.
    void CollectCanvases();
    // A press or a click at `position` on `target`, which is what Raycast(position) answers now.
    void PressAt(Vector2 position, int pointerId, GameObject* target);
    bool ClickAt(Vector2 position, int pointerId, GameObject* target);
    template <class Handler> static GameObject* FindHandler(GameObject* from);
    template <class Handler, class Call> static bool Deliver(GameObject* to, Call&& call);
    static bool IsHeldBack(const GameObject& go);
    // Empty when the object can take a scripted click, with the point to click in `centre` and
    // what a press there reaches in `hit`.
    std::string WhyNotClickable(GameObject& go, Vector2& centre, GameObject*& hit);

    Scene* _scene;
    std::vector<Canvas*> _everyCanvas;  // as of _everyCanvasVersion
    std::uint64_t _everyCanvasVersion = 0;
    std::vector<Canvas*> _canvases;
    std::vector<Press> _presses;
};

} // namespace engine
