#pragma once
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/Enums.h"
#include "game/core/links/VisualLink.h"
#include "game/level/IActivebleLevelObject.h"

namespace Quorvane::GameCharacter {

// An enemy walking a storey while the storey is the player's; touching it ends the run. Its storey's
// scenario resets, starts and stops it; a storey restart also takes its model and collider away.
class EnemyCharacter : public engine::Component, public GameCore::IActivebleLevelObject {
public:
    void Awake() override {
        _collider = GetComponent<engine::BoxCollider>();
        if (auto* link = gameObject().GetComponentInChildren<Links::VisualLink>()) _visual = &link->gameObject();
    }

    void ObjectCreate() override {}
    void Activation() override {}
    void Deactivation() override {}

    // Shows or hides the model, and arms or disarms the collider with it.
    void ActiveEnemyCollision(ObjectStatus status) {
        const bool on = status == ObjectStatus::Enable;
        if (_visual) _visual->SetActive(on);
        if (_collider) _collider->SetEnabled(on);
    }

protected:
    engine::BoxCollider* _collider = nullptr;
    engine::GameObject* _visual = nullptr;
};

} // namespace Quorvane::GameCharacter
