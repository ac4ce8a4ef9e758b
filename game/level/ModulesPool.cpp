/*
 * Makes storey modules from templates and switches them on and off as they leave and enter the
 * pool, keeping the visuals of their triggers in step.
 */
#include "level/ModulesPool.h"

#include "engine/content/Instantiate.h"
#include "game/hazards/GameTrigger.h"
#include "level/ScratchList.h"

namespace Quorvane::GameCore {

ModulesPool::ModulesPool() = default;

engine::GameObject* ModulesPool::CreateNewGameObject(const engine::Template& poolObject) {
    return engine::Instantiate(poolObject);
}

void ModulesPool::ChangeActiveStatusGameObject(engine::GameObject& currentObject, ObjectStatus status) {
    if (status == ObjectStatus::Enable) {
        // Activated first, since the trigger search would find nothing in an inactive module.
        currentObject.SetActive(true);
        ShowTriggerVisuals(currentObject, status);
    } else {
        // Found while the module is still active: the search covers active objects only.
        ShowTriggerVisuals(currentObject, status);
        currentObject.SetActive(false);
    }
}

void ModulesPool::ShowTriggerVisuals(engine::GameObject& module, ObjectStatus status) {
    // Borrowed for this walk; a search for triggers started by one of the calls below gets a list
    // of its own.
    ScratchList<GameTrigger> triggers;
    module.GetComponentsInChildren(triggers.items());
    for (GameTrigger* trigger : triggers.items()) trigger->ActiveTriggerVisualEvent(status);
}

} // namespace Quorvane::GameCore
