/*
 * Reads a level pattern from its content record and answers the builder's questions about it: the
 * coin roll and the scenario.
 */
#include "game/level/LevelPatternData.h"

#include "engine/content/FieldReader.h"
#include "engine/core/Random.h"
#include "game/level/BaseLevelScenarioData.h"

namespace Quorvane::Data {

bool LevelPatternData::CheckCanCreateModule(float delta) const {
    // The sum is not capped: a base of 0.7 with a bonus of 0.45 passes on every draw.
    return engine::Random::Range(0.0f, 1.0f) <= _coinChanse + delta;
}

ILevelScenario* LevelPatternData::GetLevelScenario() const { return _levelScenario; }

void LevelPatternData::ReadFields(LevelPatternData& pattern, engine::FieldReader& reader) {
    reader.ReadStructs("_levelModuls", pattern._levelModuls, &Module::ReadFields);
    reader.Read("_levelType", pattern._levelType);
    reader.ReadRecord("_levelScenario", pattern._levelScenario);
    reader.Read("_coinChanse", pattern._coinChanse);
}

} // namespace Quorvane::Data
