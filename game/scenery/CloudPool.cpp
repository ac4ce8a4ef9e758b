/*
 * Fills in the two steps the pool base leaves to it: making a cloud from its template, and
 * switching a cloud on or off.
 */
#include "scenery/CloudPool.h"

#include "engine/content/Instantiate.h"

namespace Quorvane::GameCore {

engine::GameObject* CloudPool::CreateNewGameObject(const engine::Template& poolObject) {
    return engine::Instantiate(poolObject);
}

void CloudPool::ChangeActiveStatusGameObject(engine::GameObject& currentObject, ObjectStatus status) {
    currentObject.SetActive(status == ObjectStatus::Enable);
}

} // namespace Quorvane::GameCore
