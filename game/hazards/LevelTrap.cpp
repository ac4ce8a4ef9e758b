/*
 * Fills the list DrawTrapValue picks from; the cannon and the portal call this from their own
 * ReadFields.
 */
#include "game/hazards/LevelTrap.h"

#include "engine/content/FieldReader.h"

namespace Quorvane::GameCore {

void LevelTrap::ReadTrapFields(LevelTrap& trap, engine::FieldReader& reader) {
    reader.ReadRecords("_objectData", trap._objectData);
}

} // namespace Quorvane::GameCore
