/*
 * Keeps a component's enabled flag and its OnEnable/OnDisable hooks in step, and passes routine
 * requests on to the scene. The component must be attached first, since nearly everything here
 * goes through _gameObject.
 */
#include "engine/scene/Component.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
Scene& Component::scene() const { return _gameObject->scene(); }

bool Component::IsActiveAndEnabled() const { return _enabled && !_destroyed && _gameObject->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before Awake, or on an inactive object, only the flag changes; waking or activating the
    // object later reads it.
    if (!_awoken || !_gameObject->activeInHierarchy()) return;
    if (enabled && !_enableNotified) {
        // Set before the hook, so a SetEnabled(false) inside OnEnable still gets its OnDisable.
        _enableNotified = true;
        OnEnable();
        if (!_started) scene().QueueStart(this);
    } else if (!enabled && _enableNotified) {
        _enableNotified = false;
        OnDisable();
    }
}

RoutineId Component::StartCoroutine(Coroutine routine) {
    if (!_gameObject->activeInHierarchy() || _destroyed) {
        Log::Warning("a routine cannot start on the inactive object '" + _gameObject->name() + "'");
        return 0;
    }
    return scene().StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) { scene().StopRoutine(id); }
void Component::StopAllCoroutines() { scene().StopRoutinesOf(*this); }

} // namespace engine
