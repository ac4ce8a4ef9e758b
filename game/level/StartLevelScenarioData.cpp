#include "level/StartLevelScenarioData.h"

#include "engine/scene/GameObject.h"
#include "game/core/IActivebleLevelObject.h"
#include "level/LevelDoor.h"

namespace Quorvane::Data {

void StartLevelScenarioData::SetupLevelOnCreate(engine::GameObject& level) {
    // The content checker asks the start storey for both; a storey without them just skips the step.
    if (GameCore::LevelDoor* door = FindDoor(level)) door->HideDoorEvent();
    if (auto* first = level.GetComponentInChildren<GameCore::IActivebleLevelObject>()) first->Deactivation();
}

} // namespace Quorvane::Data
