#pragma once
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/routine/Coroutine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Scene;

using RoutineId = int;

// Base of everything attached to a scene object. Hooks follow the order the frame loop gives
// (see Scene): Awake when created (or first activated), Start before the first frame,
// FixedUpdate before each physics step, Update once a frame, OnDestroy when destroyed.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    Scene& scene() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in its hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // Named moments authored inside animation states.
    virtual void OnAnimationEvent(std::string_view /*name*/) {}
    // Advanced by the frame loop before Update for engine-side state (animators, particles).
    virtual void EngineUpdate(float /*dt*/) {}

    // Runs the routine at once up to its first wait. Refused (0) while the object is inactive.
    RoutineId StartCoroutine(Coroutine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    bool HasAwoken() const { return _awoken; }
    bool IsDestroyed() const { return _destroyed; }
    bool HasStarted() const { return _started; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _enableNotified = false;
    bool _destroyed = false;
};

} // namespace engine
