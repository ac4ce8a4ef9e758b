#pragma once
#include <memory>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Transform.h"
#include "game/character/Character.h"
#include "game/character/GroundHandler.h"
#include "game/character/PlayerCharacterSkinHandler.h"

namespace engine {
class FieldReader;
struct Collision;
} // namespace engine

namespace Quorvane::FX {
class IGameFX;
}

namespace Quorvane::EventBusSystem {
struct StartGameEventData;
struct RestartEventData;
struct HitEventData;
struct TapEventData;
struct StairEventData;
struct MoveLevelEventData;
struct ForcePortalEventData;
struct PlayerStopMoveEventData;
struct StartGameFadeScreenEventData;
} // namespace Quorvane::EventBusSystem

namespace Quorvane::GameCharacter {

// The one character the player controls. It dresses the chosen character at the start of a game, runs
// on the start signal, jumps on each tap, climbs to the next storey at a stair while the tower sinks
// past it, dies on any hit (the defeat panel a second later), comes back on a continue, stops when the
// settings screen leaves the run, and takes the push of force portals. It hears only event records.
//
// Its body needs no engine gravity: the character's own gravity pulls it down, the floor holds it up,
// and while it climbs it hangs still with its velocity zeroed.
class PlayerCharacter final : public Character {
public:
    static constexpr float StartYaw = -90.0f;
    // The launch speed of a jump is this many times the running speed.
    static constexpr float JumpPerSpeed = 4.0f;
    // For this long after a take-off the probe reports no ground, and the landing after it raises dust.
    static constexpr float JumpGroundDelay = 0.15f;
    // Leaving a stair the body goes down with the tower, a touch slower than its 6 units a second.
    static constexpr float ArriveFallSpeed = 5.9f;
    static constexpr float StartMoveDelay = 0.1f;
    static constexpr float ArriveHeight = 0.15f;
    static constexpr float ReviveHeight = 0.1f;
    static constexpr float DefeatDelay = 1.0f;
    static constexpr float ResetEffectDelay = 0.1f;
    static constexpr float ResetRunDelay = 0.5f;
    // Real time: the settings button comes back this long after a stair is left, even while paused.
    static constexpr double SettingButtonDelay = 0.75;
    // With the "Forgiving taps" assist on, a tap in the air this long before landing jumps at landing.
    static constexpr double ForgivingTapSeconds = 0.12;

    void Awake() override;
    void Start() override;
    bool CheckGround() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Puts the body on the spawn point of the first storey, facing the way every run starts.
    void SetPlayerTransform(engine::Transform& spawnPoint);

    void StartGameSetup(const EventBusSystem::StartGameFadeScreenEventData& data);
    void StartGame(const EventBusSystem::StartGameEventData& data);
    void Jump(const EventBusSystem::TapEventData& data);
    void SetSpeedMod(const EventBusSystem::ForcePortalEventData& data);
    void MoveOnStair(const EventBusSystem::StairEventData& data);
    void LevelMoveEnd(const EventBusSystem::MoveLevelEventData& data);
    void PlayerDead(const EventBusSystem::HitEventData& data);
    void PlayerRestart(const EventBusSystem::RestartEventData& data);
    void PlayerStop(const EventBusSystem::PlayerStopMoveEventData& data);

    float CurrentDirection() const { return _currentDirection; }
    bool IsJump() const { return _isJump; }
    bool IsCanPlayJumpFX() const { return _isCanPlayJumpFX; }
    bool IsMoveOnStair() const { return _isMoveOnStair; }
    // From a hit until the revival or the next run: a hazard meeting the body then is no second hit.
    bool IsDead() const { return _isDead; }
    // Game time of the last take-off, and of a tap the assist holds for the landing (-1: none).
    double LastTakeOffTime() const { return _lastTakeOffAt; }
    double KeptTapTime() const { return _keptTapAt; }
    const GroundHandler* Ground() const { return _groundHandler.get(); }
    PlayerCharacterSkinHandler* SkinHandler() const { return _skinHandler.get(); }

    static void ReadFields(PlayerCharacter& player, engine::FieldReader& reader);

private:
    engine::Coroutine LateJumpUpdate();
    engine::Coroutine LateEnable();
    engine::Coroutine LateStartMove();
    engine::Coroutine PlayDeadAnimation();
    engine::Coroutine PlayerResetAnimation();
    void SetHeight(float y);
    void TakeOff();

    std::unique_ptr<GroundHandler> _groundHandler;
    std::unique_ptr<PlayerCharacterSkinHandler> _skinHandler;
    FX::IGameFX* _playerJump = nullptr;
    engine::ObjectRef<engine::ParticleSystem> _playerDead;
    engine::ObjectRef<engine::ParticleSystem> _playerReset;
    float _currentDirection = 0.0f;
    bool _isJump = false;
    bool _isCanPlayJumpFX = false;
    bool _isMoveOnStair = false;
    bool _isDead = false;
    double _keptTapAt = -1;
    double _lastTakeOffAt = -1;
};

} // namespace Quorvane::GameCharacter
