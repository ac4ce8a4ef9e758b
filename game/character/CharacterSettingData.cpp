#include "game/character/CharacterSettingData.h"

#include "engine/content/FieldReader.h"

namespace Quorvane::Data {

void CharacterSettingData::ReadFields(CharacterSettingData& data, engine::FieldReader& reader) {
    reader.Read("_characterSpeed", data._characterSpeed);
    // Beyond MaxSpeed a runner crosses a wall's thickness within one physics step and runs through it;
    // below MinSpeed it creeps, and its jump and its fall (both scale with the speed) clear nothing.
    if (!(data._characterSpeed >= MinSpeed && data._characterSpeed <= MaxSpeed))
        reader.Fail("_characterSpeed", "a speed lies within 1 to 20 units a second (slower, a jump clears no spike)");
}

} // namespace Quorvane::Data
