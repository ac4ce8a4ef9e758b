#include "level/NoActiveLevelScenarionData.h"

#include "engine/scene/GameObject.h"
#include "game/core/IActivebleLevelObject.h"
#include "level/LevelDoor.h"
#include "level/ScratchList.h"

namespace Quorvane::Data {

void NoActiveLevelScenarionData::SetupLevelOnCreate(engine::GameObject& level) {
    // The content checker asks these storeys for a door; without one there is simply nothing to show.
    if (GameCore::LevelDoor* door = FindDoor(level)) door->ShowDoorEvent();
    GameCore::ScratchList<GameCore::IActivebleLevelObject> objects;
    level.GetComponentsInChildren(objects.items());
    for (GameCore::IActivebleLevelObject* object : objects.items()) object->Deactivation();
}

} // namespace Quorvane::Data
