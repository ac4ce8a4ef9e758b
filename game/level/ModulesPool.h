#pragma once
#include "engine/content/Template.h"
#include "engine/scene/GameObject.h"
#include "game/level/BaseGameObjectPool.h"

namespace Quorvane::GameCore {

// The storey modules, filed under the identity hash of their template. A module handed out shows the
// visuals of all its triggers again, whatever state it came back in; one taken back hides them first.
class ModulesPool final : public BaseGameObjectPool<int, engine::GameObject, engine::Template> {
public:
    ModulesPool();

protected:
    // A top-level copy at the template's own placement.
    engine::GameObject* CreateNewGameObject(const engine::Template& poolObject) override;
    void ChangeActiveStatusGameObject(engine::GameObject& currentObject, ObjectStatus status) override;

private:
    void ShowTriggerVisuals(engine::GameObject& module, ObjectStatus status);
};

} // namespace Quorvane::GameCore
