#pragma once
#include <memory>

#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "game/character/CharacterSettingData.h"
#include "game/character/IAnimationHandler.h"
#include "game/core/ICharacter.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::GameCharacter {

// Every figure that runs along a storey: the player and the enemies. Each physics step it sets its
// body's velocity itself, a constant speed along its facing plus a vertical speed it integrates as its
// own gravity, so the engine's gravity stays off for characters. Turning round mirrors the yaw between
// the two facings a storey allows (-90 and +90 degrees).
class Character : public engine::Component, public ICharacter {
public:
    // The fall acceleration is this many times the character's speed, per second squared.
    static constexpr float GravityPerSpeed = -10.5f;
    // Falling never gets faster than this, whatever the speed.
    static constexpr float MaxFallSpeed = -10.0f;

    // Finds the body, the model anchor (the first VisualLink, itself included) and the animations.
    void Awake() override;
    // Announces itself to the character registry, before its first frame.
    void Start() override;
    void FixedUpdate() override { Movement(); }

    void ChangeDirection() override;
    virtual bool CheckGround() { return true; }

    void Movement();
    engine::Vector3 Gravity();
    // The model's own yaw under the body, in degrees; the body is not turned.
    void VisualRotation(float angle);
    void StopMovement();

    float CharacterSpeed() const { return settingData ? settingData->CharacterSpeed() : 0.0f; }
    float SpeedMod() const { return speedMod; }
    float GravityValue() const { return gravityValue; }
    bool IsGrounded() const { return isGrounded; }
    bool IsCanMove() const { return isCanMove; }
    engine::Rigidbody* Body() const { return characterRB; }
    engine::Transform* VisualPosition() const { return visualPosition; }
    IAnimationHandler* AnimationHandler() const { return animationHandler.get(); }
    void SetSettingData(Data::CharacterSettingData* data) { settingData = data; }

    // The authored fields every character shares.
    static void ReadCharacterFields(Character& character, engine::FieldReader& reader);

protected:
    Data::CharacterSettingData* settingData = nullptr;
    engine::Rigidbody* characterRB = nullptr;
    engine::Transform* visualPosition = nullptr;
    std::unique_ptr<IAnimationHandler> animationHandler;
    float gravityValue = 0.0f;
    float speedMod = 0.0f;
    bool isGrounded = false;
    bool isCanMove = false;

    // Yaw of a rotation, degrees in [0, 360).
    static float YawOf(engine::Quaternion rotation) { return rotation.EulerAngles().y; }
    static engine::Quaternion PureYaw(float degrees) { return engine::Quaternion::Euler(0.0f, degrees, 0.0f); }
    void PlayAnimation(std::string_view state) {
        if (animationHandler) animationHandler->PlayCharacterAnimationByState(state);
    }
};

} // namespace Quorvane::GameCharacter
