#pragma once
#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Enums.h"
#include "game/core/links/VisualLink.h"

namespace Quorvane::GameCore {

// Base of the trigger volumes inside a storey's modules (coins, stairs, walls, hit volumes, boxes,
// bombs, chests). Each has two switches, one for its visual and one for its collider, which the module
// pool, the storey and its scenario use to show, hide, arm and disarm it.
class GameTrigger : public engine::Component {
public:
    // Bound once to this trigger's own (most derived) switch.
    const std::function<void(ObjectStatus)> ActiveTriggerVisualEvent;
    const std::function<void(ObjectStatus)> ActiveTriggerCollisionEvent;

    void Awake() override {
        if (auto* link = gameObject().GetComponentInChildren<Links::VisualLink>()) _triggerVisual = &link->gameObject();
        _collider = GetComponent<engine::BoxCollider>();
        // A trigger never blocks bodies.
        if (_collider) _collider->isTrigger = true;
    }

    virtual void ActiveTriggerVisual(ObjectStatus status) {
        if (_triggerVisual) _triggerVisual->SetActive(status == ObjectStatus::Enable);
    }
    virtual void ActiveTriggerCollision(ObjectStatus status) {
        if (_collider) _collider->SetEnabled(status == ObjectStatus::Enable);
    }
    // What each kind does when the player leaves it, and when anything enters it.
    virtual void OnTriggerDisable() {}
    virtual void OnTriggerEnable(engine::Collider& /*other*/) {}

    engine::GameObject* TriggerVisual() const { return _triggerVisual; }
    engine::BoxCollider* TriggerCollider() const { return _collider; }

protected:
    GameTrigger()
        : ActiveTriggerVisualEvent([this](ObjectStatus s) { ActiveTriggerVisual(s); }),
          ActiveTriggerCollisionEvent([this](ObjectStatus s) { ActiveTriggerCollision(s); }) {}

    engine::GameObject* _triggerVisual = nullptr;
    engine::BoxCollider* _collider = nullptr;
};

} // namespace Quorvane::GameCore
