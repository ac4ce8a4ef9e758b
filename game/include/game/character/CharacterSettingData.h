#pragma once
#include "engine/content/AssetRecord.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::Data {

// How fast a character runs along its facing, in units per second.
class CharacterSettingData final : public engine::AssetRecord {
public:
    float CharacterSpeed() const { return _characterSpeed; }
    void SetCharacterSpeed(float speed) { _characterSpeed = speed; }

    // A jump rises about 0.76 x the speed and the character's own gravity grows with it too: at 0 it
    // never moves nor falls, and below 1 a jump is lower than a 0.6 spike.
    static constexpr float MinSpeed = 1.0f;
    static constexpr float MaxSpeed = 20.0f;
    static void ReadFields(CharacterSettingData& data, engine::FieldReader& reader);

private:
    float _characterSpeed = 0.0f;
};

} // namespace Quorvane::Data
