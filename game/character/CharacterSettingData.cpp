#include "game/character/CharacterSettingData.h"

#include "engine/content/FieldReader.h"

namespace Quorvane::Data {

void CharacterSettingData::ReadFields(CharacterSettingData& data, engine::FieldReader& reader) {
    reader.Read("_characterSpeed", data._characterSpeed);
    if (!(data._characterSpeed >= 0.0f)) reader.Fail("_characterSpeed", "a speed is 0 or more");
}

} // namespace Quorvane::Data
