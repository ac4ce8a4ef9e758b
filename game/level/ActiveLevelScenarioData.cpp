/*
 * Takes a storey's objects through creation, activation and deactivation by searching the level
 * for IActivebleLevelObject components and calling each one found. Creation and activation end in
 * the base class, which works the door; deactivation does not touch it. No object list is kept
 * between calls, so each step acts on what the search finds at that moment.
 */
#include "game/level/ActiveLevelScenarioData.h"

#include "engine/scene/GameObject.h"
#include "game/core/IActivebleLevelObject.h"
#include "level/LevelCartoon.h"
#include "level/ScratchList.h"

namespace Quorvane::Data {

void ActiveLevelScenarioData::SetupLevelOnCreate(engine::GameObject& level) {
    // The decor decides first whether it shows; it is among the objects below too, so it draws again.
    if (GameCore::LevelCartoon* cartoon = level.GetComponentInChildren<GameCore::LevelCartoon>()) cartoon->ObjectCreate();
    {
        GameCore::ScratchList<GameCore::IActivebleLevelObject> objects;
        level.GetComponentsInChildren(objects.items());
        for (GameCore::IActivebleLevelObject* object : objects.items()) object->ObjectCreate();
    }
    // The door opens only after the objects have run ObjectCreate.
    BaseLevelScenarioData::SetupLevelOnCreate(level);
}

void ActiveLevelScenarioData::SetupLevelOnActive(engine::GameObject& level) {
    {
        GameCore::ScratchList<GameCore::IActivebleLevelObject> objects;
        level.GetComponentsInChildren(objects.items());
        for (GameCore::IActivebleLevelObject* object : objects.items()) object->Activation();
    }
    BaseLevelScenarioData::SetupLevelOnActive(level);
}

void ActiveLevelScenarioData::SetupLevelOnDeactive(engine::GameObject& level) {
    GameCore::ScratchList<GameCore::IActivebleLevelObject> objects;
    level.GetComponentsInChildren(objects.items());
    // A LevelCartoon gets ObjectCreate and Activation from this scenario, but no Deactivation.
    for (GameCore::IActivebleLevelObject* object : objects.items())
        if (!dynamic_cast<GameCore::LevelCartoon*>(object)) object->Deactivation();
}

} // namespace Quorvane::Data
