#pragma once
#include "game/level/BaseLevelScenarioData.h"

namespace Quorvane::Data {

// A quiet storey: its door shows and every object in it stays stopped; nothing is made ready.
class NoActiveLevelScenarionData final : public BaseLevelScenarioData {
protected:
    void SetupLevelOnCreate(engine::GameObject& level) override;
};

} // namespace Quorvane::Data
