#pragma once
#include <string>

#include "bot/BalanceData.h"
#include "bot/StoreyPatterns.h"
#include "engine/core/Object.h"

namespace Quorvane::EventBusSystem {
struct CoinEventData;
struct HitEventData;
struct MoveLevelEventData;
struct RestartEventData;
struct StairEventData;
struct StartGameFadeScreenEventData;
struct StartLevelEventData;
struct StartScreenEventData;
} // namespace Quorvane::EventBusSystem

namespace Quorvane::GameCore {
class CannonProjectile;
class Level;
} // namespace Quorvane::GameCore

namespace Quorvane::App {

class SceneObserver;

// Listens to the game's event records during a bot session and writes down every run: its storeys,
// deaths, continues and coins, which pattern each storey came from, and what each death touched. A
// run begins with the fade that opens it and ends when the start screen opens again.
//
// It subscribes once, after the game's own listeners, so the game has reacted to a record before it
// looks; unlike the game's objects it leaves the bus when it is destroyed. Its identity comes from
// outside the game's sequence, so a replay of a bot session, played without the bot, has the ids
// of the live one.
class RunRecorder final : public engine::Object {
public:
    explicit RunRecorder(SceneObserver& observer);
    ~RunRecorder() override;

    const BalanceData& Data() const { return _data; }
    BalanceData& Data() { return _data; }
    int CompletedRuns() const { return static_cast<int>(_data.runs.size()); }
    bool InRun() const { return _inRun; }
    // Storeys climbed in the run under way.
    int CurrentStoreys() const { return _run.storeys; }
    // Game time of the last sign of progress (a storey, a death, a run begun or ended).
    double LastProgress() const { return _lastProgress; }

    void RunBegins(const EventBusSystem::StartGameFadeScreenEventData& data);
    void StairTaken(const EventBusSystem::StairEventData& data);
    void StoreyArrived(const EventBusSystem::MoveLevelEventData& data);
    void StoreyCounted(const EventBusSystem::StartLevelEventData& data);
    void Hit(const EventBusSystem::HitEventData& data);
    void Continued(const EventBusSystem::RestartEventData& data);
    void Coins(const EventBusSystem::CoinEventData& data);
    void StartScreen(const EventBusSystem::StartScreenEventData& data);

private:
    void Arrive();
    std::string DeathCause(BalanceData::Death& death);
    void ShotOf(const GameCore::CannonProjectile& ball, GameCore::Level& storey, BalanceData::Death& death);
    void Progress();

    SceneObserver& _observer;
    StoreyPatterns _patterns;
    BalanceData _data;
    BalanceData::Run _run;
    bool _inRun = false;
    bool _alive = false;
    std::string _storeyPattern;
    double _runStart = 0;
    double _lastProgress = 0;
};

} // namespace Quorvane::App
