#include "game/character/CharacterSettingData.h"

#include "engine/content/FieldReader.h"

namespace Quorvane::Data {

void CharacterSettingData::ReadFields(CharacterSettingData& data, engine::FieldReader& reader) {
    reader.Read("_characterSpeed", data._characterSpeed);
    // Beyond MaxSpeed a runner crosses a wall's thickness within one physics step and runs through it.
    if (!(data._characterSpeed >= 0.0f && data._characterSpeed <= MaxSpeed))
        reader.Fail("_characterSpeed", "a speed lies within 0 to 20 units a second");
}

} // namespace Quorvane::Data
