/*
 * Drives the player's body through a run by reacting to bus events: a fade-screen event resets it,
 * a start event sets it running, taps make it jump, stairs freeze and turn it, a hit hides it and
 * a restart revives it. The handlers share isCanMove, which must be true for a jump, and
 * isGrounded, which decides whether a tap takes off at once. _isJump, _isCanPlayJumpFX and
 * _isMoveOnStair carry a jump from TakeOff to its landing in CheckGround. Delayed steps are
 * coroutines, so their later lines act on whatever state the body has by then.
 */
#include "game/character/PlayerCharacter.h"

#include "engine/content/FieldReader.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/DefeatPanelEventData.h"
#include "core/events/ForcePortalEventData.h"
#include "game/core/events/HitEventData.h"
#include "core/events/InputAreaActivityEventData.h"
#include "game/core/events/MoveLevelEventData.h"
#include "core/events/PlayerSoundEffectsEventData.h"
#include "core/events/PlayerStopMoveEventData.h"
#include "game/core/events/RestartEventData.h"
#include "core/events/SettingButtonInteractiveEventData.h"
#include "game/core/events/StairEventData.h"
#include "core/events/StartGameEventData.h"
#include "game/core/events/StartGameFadeScreenEventData.h"
#include "game/core/events/StartLevelEventData.h"
#include "core/events/TapEventData.h"
#include "particles/PlayerJumpFX.h"
#include "profile/GameAnalytics.h"
#include "game/profile/Profile.h"

namespace Quorvane::GameCharacter {

using namespace EventBusSystem;

void PlayerCharacter::Awake() {
    Character::Awake();
    // Without a box collider there is no ground handler, and CheckGround then reports false every
    // time.
    if (auto* box = GetComponent<engine::BoxCollider>()) _groundHandler = std::make_unique<GroundHandler>(*box);
    _playerJump = gameObject().GetComponentInChildren<FX::PlayerJumpFX>();
    _skinHandler = std::make_unique<PlayerCharacterSkinHandler>(visualPosition);
}

void PlayerCharacter::Start() {
    Character::Start();
    Subscribe<StartGameEventData>(this, &PlayerCharacter::StartGame);
    Subscribe<RestartEventData>(this, &PlayerCharacter::PlayerRestart);
    Subscribe<HitEventData>(this, &PlayerCharacter::PlayerDead);
    Subscribe<TapEventData>(this, &PlayerCharacter::Jump);
    Subscribe<StairEventData>(this, &PlayerCharacter::MoveOnStair);
    Subscribe<MoveLevelEventData>(this, &PlayerCharacter::LevelMoveEnd);
    Subscribe<ForcePortalEventData>(this, &PlayerCharacter::SetSpeedMod);
    Subscribe<PlayerStopMoveEventData>(this, &PlayerCharacter::PlayerStop);
    Subscribe<StartGameFadeScreenEventData>(this, &PlayerCharacter::StartGameSetup);
}

void PlayerCharacter::SetPlayerTransform(engine::Transform& spawnPoint) {
    const engine::Quaternion facing = PureYaw(StartYaw);
    // The body is looked up when characterRB is unset, so this also works before that field is
    // filled; the bare transform is moved only if there is no rigidbody.
    if (engine::Rigidbody* body = characterRB ? characterRB : GetComponent<engine::Rigidbody>()) {
        body->SetPosition(spawnPoint.position());
        body->SetRotation(facing);
    } else {
        transform().SetPosition(spawnPoint.position());
        transform().SetRotation(facing);
    }
}

void PlayerCharacter::SetHeight(float y) {
    engine::Vector3 p = characterRB ? characterRB->position() : transform().position();
    p.y = y;
    if (characterRB) characterRB->SetPosition(p);
    else transform().SetPosition(p);
}

void PlayerCharacter::StartGameSetup(const StartGameFadeScreenEventData& /*data*/) {
    const int character = PlayerProfile::Profile::Instance().LastCharacterID();
    // Without an animation handler the whole swap is skipped, so the old skin is not removed with
    // nothing to replace it.
    if (_skinHandler && animationHandler) {
        _skinHandler->CleanLastSkin();
        _skinHandler->ChangePlayerSkin(character, *animationHandler);
    }
    Analytics::GameAnalytics::Instance().PlayerSelectCharacter(character);
    if (visualPosition) visualPosition->gameObject().SetActive(true);
    _isDead = false;
    // Taken from the real rotation because MoveOnStair negates it: a body facing -90 is turned to
    // 90 by its first stair.
    _currentDirection = YawOf(characterRB ? characterRB->rotation() : transform().rotation());
    speedMod = 0.0f;
}

void PlayerCharacter::StartGame(const StartGameEventData& /*data*/) {
    isGrounded = true;
    isCanMove = true;
    // Disarmed so that the first ground contact of the run does not count as the landing of a
    // jump.
    _isCanPlayJumpFX = false;
    PlayAnimation("Run");
    Post(SettingButtonInteractiveEventData(ObjectStatus::Enable));
    Post(InputAreaActivityEventData(ObjectStatus::Enable));
}

void PlayerCharacter::Jump(const TapEventData& /*data*/) {
    if (!isGrounded || !isCanMove) {
        // In the air, the assist keeps the tap for a landing that comes soon enough; on a stair or
        // while down, a tap is nothing.
        if (isCanMove && PlayerProfile::Profile::Instance().ForgivingTaps()) _keptTapAt = engine::Time::time;
        return;
    }
    TakeOff();
}

// Serves both a direct tap and one kept by Jump. Clearing _keptTapAt first makes one tap give one
// jump, and clearing _isMoveOnStair lets this jump's landing be heard.
void PlayerCharacter::TakeOff() {
    _keptTapAt = -1;
    _lastTakeOffAt = engine::Time::time;
    _isMoveOnStair = false;
    gravityValue = CharacterSpeed() * JumpPerSpeed;
    StartCoroutine(LateJumpUpdate());
    PlayAnimation("Jump");
}

// Spends a tap kept by Jump; a negative _keptTapAt means none is kept. A tap kept at 10.0 s with a
// landing at 10.1 s jumps if the window is at least 0.1 s, and the 1e-6 absorbs rounding at its
// edge.
void PlayerCharacter::FixedUpdate() {
    Character::FixedUpdate();
    if (_keptTapAt < 0) return;
    // After this step's move, as a tap that came right after it would.
    if (engine::Time::time - _keptTapAt > ForgivingTapSeconds + 1e-6) _keptTapAt = -1;
    else if (isGrounded && isCanMove) TakeOff();
}

// While _isJump is set, CheckGround reports no ground, so the floor the body is just leaving
// cannot end the jump. The landing effect is armed only after that wait.
engine::Coroutine PlayerCharacter::LateJumpUpdate() {
    isGrounded = false;
    _isJump = true;
    co_await engine::WaitForSeconds(JumpGroundDelay);
    _isJump = false;
    _isCanPlayJumpFX = true;
}

// Also detects landings: LateJumpUpdate arms _isCanPlayJumpFX and the first ground contact disarms
// it, so the effect plays once per jump and not on every check while running.
bool PlayerCharacter::CheckGround() {
    if (_isJump) return false;
    const bool ground = _groundHandler && _groundHandler->CheckGround();
    if (ground && _isCanPlayJumpFX) {
        if (_playerJump) _playerJump->PlayFX();
        _isCanPlayJumpFX = false;
        // A jump that ended on a stair lands on the next storey without a sound.
        if (_isMoveOnStair) _isMoveOnStair = false;
        else Post(PlayerSoundEffectsEventData(PlayerSoundEffects::Jump));
    }
    return ground;
}

void PlayerCharacter::OnCollisionEnter(const engine::Collision& /*collision*/) { isGrounded = true; }

// Replaces the modifier instead of adding to it, so the last event wins and a 0 clears it.
void PlayerCharacter::SetSpeedMod(const ForcePortalEventData& data) { speedMod = data.speedMod; }

// Enable puts the player on the stair; any other status is the arrival. Arrival does not give
// isCanMove back: that waits for LateStartMove, so taps stay without effect until the level has
// settled.
void PlayerCharacter::MoveOnStair(const StairEventData& data) {
    if (data.status == ObjectStatus::Enable) {
        Post(SettingButtonInteractiveEventData(ObjectStatus::Disable));
        if (characterRB) {
            engine::Vector3 p = characterRB->position();
            characterRB->SetPosition({data.xPosOffset, p.y, p.z});
            characterRB->velocity = engine::Vector3::Zero();
        }
        // Each stair reverses the run: -90 becomes 90, and the next stair makes it -90 again.
        _currentDirection = -_currentDirection;
        const engine::Quaternion facing = PureYaw(_currentDirection);
        if (characterRB) characterRB->SetRotation(facing);
        else transform().SetRotation(facing);
        gravityValue = 0.0f;
        isGrounded = false;
        isCanMove = false;
        _isMoveOnStair = true;
        _keptTapAt = -1;
        PlayAnimation("Climb");
        // Body yaw plus the same again: the model faces the stair (world yaw 180) whichever way it came.
        VisualRotation(YawOf(characterRB ? characterRB->rotation() : transform().rotation()));
        return;
    }
    StartCoroutine(LateEnable());
    // Sends the body downwards on arrival; LateStartMove later cancels this speed and sets the
    // exact height.
    if (characterRB) characterRB->velocity = {0.0f, -ArriveFallSpeed, 0.0f};
    PlayAnimation("Idle");
    isGrounded = true;
    VisualRotation(0.0f);
}

engine::Coroutine PlayerCharacter::LateEnable() {
    co_await engine::WaitForSecondsRealtime(SettingButtonDelay);
    Post(SettingButtonInteractiveEventData(ObjectStatus::Enable));
}

// Only Disable, the end of the level's movement, leads to the next run.
void PlayerCharacter::LevelMoveEnd(const MoveLevelEventData& data) {
    if (data.status == ObjectStatus::Disable) StartCoroutine(LateStartMove());
}

// Speed and height are put right before isCanMove is set, so the run starts from ArriveHeight and
// not from wherever the arrival fall left the body.
engine::Coroutine PlayerCharacter::LateStartMove() {
    co_await engine::WaitForSeconds(StartMoveDelay);
    Post(StartLevelEventData{});
    PlayAnimation("Run");
    if (characterRB) characterRB->velocity = engine::Vector3::Zero();
    SetHeight(ArriveHeight);
    isCanMove = true;
}

// The model is hidden, not destroyed, so PlayerRestart can show it again. Dropping the kept tap
// and the armed effect keeps both from carrying over into the revived run.
void PlayerCharacter::PlayerDead(const HitEventData& /*data*/) {
    _isDead = true;
    _keptTapAt = -1;
    if (visualPosition) visualPosition->gameObject().SetActive(false);
    isCanMove = false;
    _isCanPlayJumpFX = false;
    StopMovement();
    StartCoroutine(PlayDeadAnimation());
}

// The input area stays on until the defeat panel is posted; taps before that reach Jump, which
// ignores them because isCanMove is false.
engine::Coroutine PlayerCharacter::PlayDeadAnimation() {
    Post(PlayerSoundEffectsEventData(PlayerSoundEffects::DeadPlayer));
    Post(SettingButtonInteractiveEventData(ObjectStatus::Disable));
    if (engine::ParticleSystem* fx = _playerDead.Get()) fx->Play();
    co_await engine::WaitForSeconds(DefeatDelay);
    Post(DefeatPanelEventData{});
    Post(InputAreaActivityEventData(ObjectStatus::Disable));
}

// Revives the player where it died, with only the height changed. Input is enabled at once, but
// isCanMove returns only at the end of PlayerResetAnimation, so earlier taps do nothing.
void PlayerCharacter::PlayerRestart(const RestartEventData& /*data*/) {
    _isDead = false;
    if (visualPosition) visualPosition->gameObject().SetActive(true);
    SetHeight(ReviveHeight);
    StartCoroutine(PlayerResetAnimation());
    Post(SettingButtonInteractiveEventData(ObjectStatus::Enable));
    Post(InputAreaActivityEventData(ObjectStatus::Enable));
}

engine::Coroutine PlayerCharacter::PlayerResetAnimation() {
    PlayAnimation("Idle");
    co_await engine::WaitForSeconds(ResetEffectDelay);
    if (engine::ParticleSystem* fx = _playerReset.Get()) fx->Play();
    Post(PlayerSoundEffectsEventData(PlayerSoundEffects::ResetPlayer));
    co_await engine::WaitForSeconds(ResetRunDelay);
    PlayAnimation("Run");
    isCanMove = true;
}

// In this class, movement comes back through StartGame, LateStartMove or PlayerResetAnimation.
void PlayerCharacter::PlayerStop(const PlayerStopMoveEventData& /*data*/) {
    isCanMove = false;
    StopMovement();
}

void PlayerCharacter::ReadFields(PlayerCharacter& player, engine::FieldReader& reader) {
    ReadCharacterFields(player, reader);
    reader.ReadRef("_playerDead", player._playerDead);
    reader.ReadRef("_playerReset", player._playerReset);
}

} // namespace Quorvane::GameCharacter
