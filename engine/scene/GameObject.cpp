#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    Attach(std::move(t), false);
    // Marked as woken and started by hand, because the transform is attached without waking and
    // the passes that wake components skip it.
    _transform->_awoken = true;
    _transform->_started = true;
}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
    _name = std::move(name);
    _scene->StructureChanged();
}

bool GameObject::ParentActiveInHierarchy() const {
    const Transform* parent = _transform->parent();
    return !parent || parent->gameObject()._activeInHierarchy;
}

void GameObject::RefreshActiveInHierarchy() {
    bool now = _activeSelf && ParentActiveInHierarchy();
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    for (Transform* child : _transform->children()) child->gameObject().RefreshActiveInHierarchy();
}

Component* GameObject::Attach(std::unique_ptr<Component> component, bool wake) {
    Component* raw = component.get();
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    _scene->StructureChanged();
    if (wake && activeInHierarchy()) {
        raw->_awoken = true;
        raw->Awake();
        // Conditions are read again because Awake may have disabled the component or deactivated
        // the object.
        if (!raw->_destroyed && raw->_enabled && activeInHierarchy()) {
            raw->_enableNotified = true;
            raw->OnEnable();
            _scene->QueueStart(raw);
        }
    }
    return raw;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool was = activeInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    bool now = activeInHierarchy();
    if (was != now) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool becameActive, bool isRoot) {
    // Below the object that changed, children whose own flag is off were inactive before and stay so.
    if (!isRoot && !_activeSelf) return;
    // Index loops: hooks may add components or children.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyed || c == _transform) continue;
        if (becameActive) {
            if (!c->_awoken) {
                c->_awoken = true;
                c->Awake();
            }
            // The hierarchy is checked live: an earlier hook in this walk may have switched the
            // object off again.
            if (c->_enabled && !c->_enableNotified && activeInHierarchy()) {
                c->_enableNotified = true;
                c->OnEnable();
                if (!c->_started) _scene->QueueStart(c);
            }
        } else {
            // Deactivation ends routines for good, even those of disabled components;
            // SetEnabled(false) leaves them running.
            _scene->StopRoutinesOf(*c);
            if (c->_enableNotified) {
                c->_enableNotified = false;
                c->OnDisable();
            }
        }
    }
    for (std::size_t i = 0; i < _transform->children().size(); ++i)
        _transform->children()[i]->gameObject().PropagateActivation(becameActive, false);
}

} // namespace engine
