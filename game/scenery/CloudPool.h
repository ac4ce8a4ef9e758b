#pragma once
#include "engine/content/Template.h"
#include "engine/scene/GameObject.h"
#include "game/level/BaseGameObjectPool.h"

namespace Quorvane::GameCore {

// Parked clouds, filed under the identity hash of their template.
class CloudPool final : public BaseGameObjectPool<int, engine::GameObject, engine::Template> {
public:
    CloudPool() = default;

protected:
    // A top-level copy at the template's own placement.
    engine::GameObject* CreateNewGameObject(const engine::Template& poolObject) override;
    void ChangeActiveStatusGameObject(engine::GameObject& currentObject, ObjectStatus status) override;
};

} // namespace Quorvane::GameCore
