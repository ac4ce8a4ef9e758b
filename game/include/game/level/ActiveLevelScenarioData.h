#pragma once
#include "game/level/BaseLevelScenarioData.h"

namespace Quorvane::Data {

// A storey with live objects: they are made ready when it is built, started when it becomes the
// player's and stopped (decor excepted, which keeps showing) when the tower moves or the player is hit.
class ActiveLevelScenarioData final : public BaseLevelScenarioData {
protected:
    void SetupLevelOnCreate(engine::GameObject& level) override;
    void SetupLevelOnActive(engine::GameObject& level) override;
    void SetupLevelOnDeactive(engine::GameObject& level) override;
};

} // namespace Quorvane::Data
