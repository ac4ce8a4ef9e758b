#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

// A scene object: a name, an active flag, a transform and its components. Owned by its Scene;
// made with Scene::CreateGameObject or by instantiating a template, removed with Scene::Destroy.
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name);
    Transform& transform() { return *_transform; }
    const Transform& transform() const { return *_transform; }
    Scene& scene() const { return *_scene; }

    bool activeSelf() const { return _activeSelf; }
    // Kept up to date by SetActive and Transform::SetParent: the frame loops ask it of every object
    // several times a step, and walking to the root each time was a fifth of the headless frame.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Attaches a new component; its creation hook runs at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned), true);
        return raw;
    }
    // Attaches without running hooks; the template builder wakes the whole tree once it is filled in.
    Component* AttachDeferred(std::unique_ptr<Component> component) { return Attach(std::move(component), false); }

    template <class T> T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
    }
    // Depth first, this object first; inactive objects are skipped unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    bool IsDestroyed() const { return _destroyed; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    Component* Attach(std::unique_ptr<Component> component, bool wake);
    void PropagateActivation(bool becameActive, bool isRoot = true);
    bool ParentActiveInHierarchy() const;
    // Recomputes the kept flag here and, where it changed, below.
    void RefreshActiveInHierarchy();

    Scene* _scene;
    std::string _name;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyed = false;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents<T>(out);
    for (Transform* child : _transform->children())
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = _transform; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }

} // namespace engine
