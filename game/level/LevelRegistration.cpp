/*
 * Makes the level types known to the component registry under the names that content uses. One
 * function registers the two enumerations, then the data records, then the components, passing a
 * field reader for those types that have one.
 */
#include "game/level/LevelRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldReader.h"
#include "game/core/Enums.h"
#include "game/level/ActiveLevelScenarioData.h"
#include "game/level/GameLevelInfoData.h"
#include "level/LevelCartoon.h"
#include "level/LevelCartoonData.h"
#include "level/LevelDoor.h"
#include "game/level/LevelPatternData.h"
#include "level/NoActiveLevelScenarionData.h"
#include "level/StartLevelScenarioData.h"

namespace Quorvane::GameCore {

void RegisterLevelTypes(engine::ComponentRegistry& registry) {
    const auto& types = EnumTables::LevelTypeNames;
    // The entries are written out by index, so a value added to a name table does not get here by
    // itself; the static_assert below stops the build until the list and the expected size are
    // both brought up to date.
    registry.RegisterEnum<LevelType>({{types[0].name, types[0].value},
                                      {types[1].name, types[1].value},
                                      {types[2].name, types[2].value}});
    const auto& kinds = EnumTables::LevelModulTypeNames;
    registry.RegisterEnum<LevelModulType>({{kinds[0].name, kinds[0].value},
                                           {kinds[1].name, kinds[1].value},
                                           {kinds[2].name, kinds[2].value},
                                           {kinds[3].name, kinds[3].value},
                                           {kinds[4].name, kinds[4].value},
                                           {kinds[5].name, kinds[5].value},
                                           {kinds[6].name, kinds[6].value},
                                           {kinds[7].name, kinds[7].value}});
    static_assert(EnumTables::LevelTypeNames.size() == 3 && EnumTables::LevelModulTypeNames.size() == 8,
                  "every value of the level enumerations is nameable in content");

    // The string is the lookup name, so it has to match its users letter for letter;
    // LevelHandler's default constructor loads its level data by this one.
    registry.RegisterRecord<Data::GameLevelInfoData>("GameLevelInfoData", &Data::GameLevelInfoData::ReadFields);
    registry.RegisterRecord<Data::LevelPatternData>("LevelPatternData", &Data::LevelPatternData::ReadFields);
    // The three scenario records are registered by name alone, with no field reader.
    registry.RegisterRecord<Data::ActiveLevelScenarioData>("ActiveLevelScenarioData");
    registry.RegisterRecord<Data::NoActiveLevelScenarionData>("NoActiveLevelScenarionData");
    registry.RegisterRecord<Data::StartLevelScenarioData>("StartLevelScenarioData");
    registry.RegisterRecord<Data::LevelCartoonData>("LevelCartoonData", &Data::LevelCartoonData::ReadFields);

    registry.RegisterComponent<LevelCartoon>("LevelCartoon", &LevelCartoon::ReadFields);
    registry.RegisterComponent<LevelDoor>("LevelDoor");
}

} // namespace Quorvane::GameCore
