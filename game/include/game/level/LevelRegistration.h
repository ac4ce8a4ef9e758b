#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Quorvane::GameCore {

// Makes the level stream's records ("GameLevelInfoData", "LevelPatternData", the three scenarios,
// "LevelCartoonData"), its components ("LevelCartoon", "LevelDoor") and the enumerations its records
// are written with ("LevelType", "LevelModulType") nameable in content files.
void RegisterLevelTypes(engine::ComponentRegistry& registry);

} // namespace Quorvane::GameCore
