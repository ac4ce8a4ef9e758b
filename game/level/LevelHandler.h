#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "game/level/Level.h"
#include "level/ModulesPool.h"

namespace Quorvane::EventBusSystem {
struct StartGameFadeScreenEventData;
struct RestartEventData;
struct MoveLevelEventData;
struct RemoveLevelEventData;
struct RemoveAllLevelEventData;
}
namespace Quorvane::Data {
class GameLevelInfoData;
}

namespace Quorvane::GameCore {

// Owner of the stream of storeys that make up the tower. It builds storeys from randomly drawn level
// patterns out of pooled modules, stacks them, sinks the whole tower by one storey per stair taken,
// rebuilds the storey that sinks too deep on top, and restarts the current storey after a continue.
// A plain object made once at boot and driven only by event records; storey objects are made only
// while none is on hold, so after the first run there are exactly eight of them for good.
class LevelHandler final : public engine::Object {
public:
    static constexpr int StartLevelCount = 8;

    // Loads the level data by name ("GameLevelInfoData") from the resources store and subscribes.
    LevelHandler();
    // The same with level data at hand.
    explicit LevelHandler(Data::GameLevelInfoData* gameLevelInfo);
    ~LevelHandler() override;

    const std::vector<Level*>& LevelsOnWork() const { return _levelOnWork; }
    int LevelsOnHoldCount() const { return static_cast<int>(_levelOnHold.size()); }
    int32_t CurrentLevelHash() const { return _currentLevelHash; }
    const ModulesPool& Pool() const { return _modulesPool; }
    Data::GameLevelInfoData* LevelInfo() const { return _gameLevelInfo; }

private:
    void StartGame(const EventBusSystem::StartGameFadeScreenEventData& data);
    void RestartCurrentLevel(const EventBusSystem::RestartEventData& data);
    void MoveLevelOnScene(const EventBusSystem::MoveLevelEventData& data);
    void RuntimeRemoveLevelOnScene(const EventBusSystem::RemoveLevelEventData& data);
    void RemoveAllLevel(const EventBusSystem::RemoveAllLevelEventData& data);

    void CreateLevel();
    Level* GetLevelInfo();
    void RemoveLevelOnScene(Level* targetLevel);
    void ReturnModulInPool(int prototypeHash, engine::GameObject& modul);
    Level* FindLevelByHash(int32_t levelHash) const;
    void PlacePlayerOnSpawnPoint();

    Data::GameLevelInfoData* _gameLevelInfo = nullptr;
    ModulesPool _modulesPool;
    // Oldest first; a handful of storeys, so a vector keeps its room and never reallocates in play.
    std::vector<Level*> _levelOnHold;
    std::vector<Level*> _levelOnWork;
    int _index = 0;
    int32_t _currentLevelHash = 0;
    // Handed to every storey being taken apart; bound once.
    const Level::ModulAction _returnModulAction;
};

} // namespace Quorvane::GameCore
