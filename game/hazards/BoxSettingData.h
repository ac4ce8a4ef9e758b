#pragma once
#include "engine/content/AssetRecord.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::Data {

// The chances of a breakable box: a coin first, and only when that fails, a trap left behind.
class BoxSettingData final : public engine::AssetRecord {
public:
    // A trap chance at or below this means never.
    static constexpr float MinTrapChance = 0.1f;

    // One draw each, from [0, 1] both ends included.
    bool CheckBoxByCoin() const;
    bool CheckBoxByTrap() const;

    float CoinChance() const { return _coinChance; }
    float TrapChance() const { return _trapChance; }
    void SetChances(float coin, float trap) {
        _coinChance = coin;
        _trapChance = trap;
    }

    static void ReadFields(BoxSettingData& data, engine::FieldReader& reader);

private:
    float _coinChance = 0.0f;
    float _trapChance = 0.0f;
};

} // namespace Quorvane::Data
