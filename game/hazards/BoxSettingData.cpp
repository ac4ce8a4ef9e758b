/*
 * Rolls the chances that decide what a broken box yields, and checks on reading that both are
 * usable.
 */
#include "hazards/BoxSettingData.h"

#include "engine/content/FieldReader.h"
#include "engine/core/Random.h"

namespace Quorvane::Data {

// The comparison includes equality, so a chance of 1 succeeds on every draw, and a chance of 0
// still succeeds on a draw of exactly 0.
bool BoxSettingData::CheckBoxByCoin() const { return _coinChance >= engine::Random::Value(); }

bool BoxSettingData::CheckBoxByTrap() const {
    // The draw is made only for a chance that can succeed at all.
    return _trapChance > MinTrapChance && _trapChance >= engine::Random::Value();
}

void BoxSettingData::ReadFields(BoxSettingData& data, engine::FieldReader& reader) {
    reader.Read("_coinChance", data._coinChance);
    reader.Read("_trapChance", data._trapChance);
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (!(data._coinChance >= 0.0f && data._coinChance <= 1.0f)) reader.Fail("_coinChance", "a chance lies within 0 to 1");
    if (!(data._trapChance >= 0.0f && data._trapChance <= 1.0f)) reader.Fail("_trapChance", "a chance lies within 0 to 1");
}

} // namespace Quorvane::Data
