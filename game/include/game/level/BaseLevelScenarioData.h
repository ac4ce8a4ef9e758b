#pragma once
#include "engine/content/AssetRecord.h"
#include "game/level/ILevelScenario.h"

namespace Quorvane::GameCore {
class LevelDoor;
}

namespace Quorvane::Data {

// Base of the scenario records. The interface operations are fixed here; the first three hand over to
// the steps a scenario may change. A scenario holds no state: one record serves every storey naming it.
class BaseLevelScenarioData : public engine::AssetRecord, public ILevelScenario {
public:
    void OnLevelCreate(engine::GameObject& level) final { SetupLevelOnCreate(level); }
    void OnLevelActive(engine::GameObject& level) final { SetupLevelOnActive(level); }
    void OnLevelDeactive(engine::GameObject& level) final { SetupLevelOnDeactive(level); }
    // The same for every scenario: the storey's hit volumes go off (collision, then visual) and its
    // enemies stop and vanish with their collision.
    void OnLevelRestart(engine::GameObject& level) final;

protected:
    BaseLevelScenarioData() = default;

    // Opens the storey's door, if it has one.
    virtual void SetupLevelOnCreate(engine::GameObject& level);
    // Closes the storey's door, if it has one.
    virtual void SetupLevelOnActive(engine::GameObject& level);
    virtual void SetupLevelOnDeactive(engine::GameObject& /*level*/) {}

    // The storey's door: the first among its active objects; none if it has none.
    static GameCore::LevelDoor* FindDoor(engine::GameObject& level);
};

} // namespace Quorvane::Data
