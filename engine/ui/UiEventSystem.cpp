#include "engine/ui/UiEventSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

UiEventSystem::UiEventSystem(Scene& scene) : _scene(&scene) {
    _everyCanvas.reserve(16);
    _canvases.reserve(16);
    _presses.reserve(4);
}

void UiEventSystem::CollectCanvases() {
    if (_everyCanvasVersion != _scene->structureVersion()) {
        _everyCanvas.clear();
        _scene->FindObjectsOfType<Canvas>(_everyCanvas, true);
        _everyCanvasVersion = _scene->structureVersion();
    }
    UiLayout::CollectCanvases(_everyCanvas, _canvases);
}

void UiEventSystem::ProcessInput(const Input& input) {
    if (input.canvasWidth() > 0 && input.canvasHeight() > 0) Canvas::SetScreenSize(input.canvasWidth(), input.canvasHeight());
    // By index: a handler may push events (a scripted click); they are taken in the same frame.
    for (std::size_t i = 0; i < input.pointerEvents().size(); ++i) {
        PointerEvent e = input.pointerEvents()[i];
        Vector2 at{e.x, e.y};
        switch (e.type) {
        case PointerEventType::Down: PointerDown(at, e.button); break;
        case PointerEventType::Up: PointerUp(at, e.button); break;
        // A window reports a click after the press and the release it is made of, which have already
        // clicked; taking it again would press every button twice (a toggle would undo itself).
        case PointerEventType::Click: break;
        }
    }
}

bool UiEventSystem::IsHeldBack(const GameObject& go) {
    for (const auto& c : go.components())
        if (auto* b = dynamic_cast<const Button*>(c.get()); b && !b->interactable()) return true;
    return false;
}

template <class Handler> GameObject* UiEventSystem::FindHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        GameObject& go = t->gameObject();
        for (const auto& c : go.components())
            if (dynamic_cast<Handler*>(c.get()) && c->IsActiveAndEnabled()) return &go;
    }
    return nullptr;
}

template <class Handler, class Call> bool UiEventSystem::Deliver(GameObject* to, Call&& call) {
    if (!to || IsHeldBack(*to)) return false;
    bool delivered = false;
    // By index and re-checked: a handler may add components or switch others off.
    for (std::size_t i = 0; i < to->components().size(); ++i) {
        Component* c = to->components()[i].get();
        auto* h = dynamic_cast<Handler*>(c);
        if (!h || !c->IsActiveAndEnabled()) continue;
        call(*h);
        delivered = true;
    }
    return delivered;
}

GameObject* UiEventSystem::Raycast(Vector2 position) {
    CollectCanvases();
    GameObject* hit = nullptr;
    for (Canvas* canvas : _canvases) {
        UiLayout::Walk(*canvas, [&](const UiNode& node) {
            if (!node.rect.Contains(position)) return;
            for (const auto& c : node.object->components())
                if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget() && g->IsEnabled()) {
                    hit = node.object;  // later in draw order wins
                    return;
                }
        });
    }
    return hit;
}

void UiEventSystem::PointerDown(Vector2 position, int pointerId) { PressAt(position, pointerId, Raycast(position)); }

void UiEventSystem::PressAt(Vector2 position, int pointerId, GameObject* target) {
    Press press;
    press.pointerId = pointerId;
    press.position = position;
    press.upTarget = FindHandler<IPointerUpHandler>(target);
    press.clickTarget = FindHandler<IPointerClickHandler>(target);
    // A second press of the same pointer without a release in between replaces the first.
    std::erase_if(_presses, [&](const Press& p) { return p.pointerId == pointerId; });
    _presses.push_back(press);

    PointerEventData data{position, position, pointerId, target};
    Deliver<IPointerDownHandler>(FindHandler<IPointerDownHandler>(target),
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void UiEventSystem::PointerUp(Vector2 position, int pointerId) {
    auto it = std::find_if(_presses.begin(), _presses.end(), [&](const Press& p) { return p.pointerId == pointerId; });
    if (it == _presses.end()) return;  // a release whose press we never saw (it began outside the window)
    Press press = *it;
    _presses.erase(it);

    GameObject* target = Raycast(position);
    PointerEventData data{position, press.position, pointerId, target};
    if (GameObject* up = press.upTarget.Get()) {
        // Released wherever: the element that was pressed lets go, whatever it has become since.
        for (std::size_t i = 0; i < up->components().size(); ++i) {
            Component* c = up->components()[i].get();
            if (auto* h = dynamic_cast<IPointerUpHandler*>(c); h && c->IsActiveAndEnabled()) h->OnPointerUp(data);
        }
    }
    GameObject* click = press.clickTarget.Get();
    if (click && FindHandler<IPointerClickHandler>(target) == click)
        Deliver<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

bool UiEventSystem::Click(Vector2 position, int pointerId) { return ClickAt(position, pointerId, Raycast(position)); }

bool UiEventSystem::ClickAt(Vector2 position, int pointerId, GameObject* target) {
    GameObject* click = FindHandler<IPointerClickHandler>(target);
    bool takes = click && !IsHeldBack(*click);
    PressAt(position, pointerId, target);
    PointerUp(position, pointerId);
    return takes;
}

std::string UiEventSystem::WhyNotClickable(GameObject& go, Vector2& centre, GameObject*& hit) {
    // The object itself must take the click, or the press (a tap area); a parent taking it would be
    // a different element.
    bool clicks = FindHandler<IPointerClickHandler>(&go) == &go;
    bool presses = FindHandler<IPointerDownHandler>(&go) == &go;
    if (!clicks && !presses) {
        for (const auto& c : go.components())
            if (dynamic_cast<IPointerClickHandler*>(c.get()) || dynamic_cast<IPointerDownHandler*>(c.get()))
                return "it is switched off";
        return "it has nothing to click";
    }
    if (IsHeldBack(go)) return "it is not interactable";
    UiNode node;
    if (!UiLayout::Resolve(go, node)) return "it is not on a shown canvas";
    Vector2 screen = Canvas::ScreenSize();
    centre = node.rect.center();
    if (node.rect.IsEmpty() || centre.x < 0 || centre.y < 0 || centre.x >= screen.x || centre.y >= screen.y)
        return "its centre is off the screen";
    bool catches = false, switchedOff = false;
    for (const auto& c : go.components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget()) (g->IsEnabled() ? catches : switchedOff) = true;
    if (switchedOff && !catches) return "its image is switched off";
    // The dearest check last: a refused tap (the tap area between runs) skips it.
    hit = Raycast(centre);
    if (!hit) return "nothing there catches the pointer";
    bool reaches = clicks ? FindHandler<IPointerClickHandler>(hit) == &go : FindHandler<IPointerDownHandler>(hit) == &go;
    if (!reaches) return fmt::format("'{}' covers it", hit->name());
    return {};
}

bool UiEventSystem::ClickObject(std::string_view name, bool explainRefusal) {
    // Several objects may share a name (a close button on each popup): the first shown one that can
    // take the click gets it, and a refusal explains the first candidate.
    std::string firstReason;
    bool any = false;
    // Nothing in the loop changes the scene until the click, after which it ends.
    for (GameObject* go : _scene->ObjectsNamed(name)) {
        if (go->IsDestroyed()) continue;
        any = true;
        if (!go->activeInHierarchy()) {
            if (firstReason.empty()) firstReason = "it is not shown";
            continue;
        }
        Vector2 centre;
        GameObject* hit = nullptr;
        std::string why = WhyNotClickable(*go, centre, hit);
        if (why.empty()) {
            // Nothing has moved since the check: the press lands where it looked.
            ClickAt(centre, 0, hit);
            return true;
        }
        if (firstReason.empty() || firstReason == "it is not shown") firstReason = std::move(why);
    }
    if (explainRefusal) Log::Warning(fmt::format("click {} refused: {}", name, any ? firstReason : "there is no object of that name"));
    return false;
}

void UiEventSystem::BuildDrawList(UiDrawList& out) {
    out.Clear();
    CollectCanvases();
    for (Canvas* canvas : _canvases) {
        UiLayout::Walk(*canvas, [&](const UiNode& node) {
            for (const auto& c : node.object->components())
                if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->IsEnabled())
                    g->AppendDrawCommands(node.rect, node.pixelsPerUnit, out);
        });
    }
}

} // namespace engine
