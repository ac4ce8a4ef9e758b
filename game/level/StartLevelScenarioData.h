#pragma once
#include "game/level/BaseLevelScenarioData.h"

namespace Quorvane::Data {

// The first storey of every run: no door visual, and its first object is stopped. It never settles at
// height 0 after a move in its first position, so its objects are never started there.
class StartLevelScenarioData final : public BaseLevelScenarioData {
protected:
    void SetupLevelOnCreate(engine::GameObject& level) override;
};

} // namespace Quorvane::Data
