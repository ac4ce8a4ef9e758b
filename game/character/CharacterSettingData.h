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

    // A speed below 0 would run the character backwards into the wall it just turned at.
    static constexpr float MaxSpeed = 20.0f;
    static void ReadFields(CharacterSettingData& data, engine::FieldReader& reader);

private:
    float _characterSpeed = 0.0f;
};

} // namespace Quorvane::Data
