#pragma once
#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Enums.h"

namespace Quorvane::GameCore {

// Base of the trigger volumes inside a storey's modules (coins, stairs, walls, hit volumes, boxes,
// bombs, chests). Each has two switches, one for its visual and one for its collider, which the module
// pool, the storey and its scenario use to show, hide, arm and disarm it. Neither is ever restored by
// the trigger itself.
class GameTrigger : public engine::Component {
public:
    // Bound once to this trigger's own (most derived) switch.
    const std::function<void(ObjectStatus)> ActiveTriggerVisualEvent;
    const std::function<void(ObjectStatus)> ActiveTriggerCollisionEvent;

    // Finds the visual (the first VisualLink, itself included) and its own box, which it makes a
    // trigger volume: a trigger never blocks bodies.
    void Awake() override;
    // Every entry is handed on; an exit only when it is the player leaving.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    virtual void ActiveTriggerVisual(ObjectStatus status);
    virtual void ActiveTriggerCollision(ObjectStatus status);
    // What each kind does when the player leaves it, and when anything enters it.
    virtual void OnTriggerDisable() {}
    virtual void OnTriggerEnable(engine::Collider& /*other*/) {}

    engine::GameObject* TriggerVisual() const { return _triggerVisual; }
    engine::BoxCollider* TriggerCollider() const { return _collider; }

    // The player is whatever carries the PlayerCharacter; cannon balls and enemies are ignorable.
    static bool IsPlayer(const engine::Collider& collider);
    static bool IsIgnorable(const engine::Collider& collider);

protected:
    GameTrigger();

    engine::GameObject* _triggerVisual = nullptr;
    engine::BoxCollider* _collider = nullptr;
};

} // namespace Quorvane::GameCore
