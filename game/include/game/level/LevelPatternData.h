#pragma once
#include <vector>

#include "engine/content/AssetRecord.h"
#include "game/core/Enums.h"
#include "game/level/Module.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::Data {

class BaseLevelScenarioData;
class ILevelScenario;

// One storey's recipe: the module slots in the order the builder visits them, the scenario that drives
// the storey's objects and the base chance of its coin-or-box place.
class LevelPatternData final : public engine::AssetRecord {
public:
    const Module& GetModuleByIndex(int index) const { return _levelModuls[static_cast<std::size_t>(index)]; }
    int GetModulesLenght() const { return static_cast<int>(_levelModuls.size()); }
    LevelType GetLevelPatternType() const { return _levelType; }
    // One draw r in [0, 1]: r <= coin chance + delta.
    bool CheckCanCreateModule(float delta) const;
    // The scenario seen through its interface; none when the pattern names none.
    ILevelScenario* GetLevelScenario() const;

    const std::vector<Module>& Modules() const { return _levelModuls; }
    const BaseLevelScenarioData* Scenario() const { return _levelScenario; }
    float CoinChance() const { return _coinChanse; }

    static void ReadFields(LevelPatternData& pattern, engine::FieldReader& reader);

private:
    std::vector<Module> _levelModuls;
    LevelType _levelType = LevelType::ActiveLevel;
    BaseLevelScenarioData* _levelScenario = nullptr;
    float _coinChanse = 0.0f;
};

} // namespace Quorvane::Data
