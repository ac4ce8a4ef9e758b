/*
 * Drives a character through its rigid body: Movement rebuilds the velocity from the facing, the
 * speed and the fall speed that Gravity carries from one call to the next. Start announces the
 * character under its game object's id, the key by which a wall hit later reaches ChangeDirection.
 */
#include "game/character/Character.h"

#include <algorithm>

#include "engine/content/FieldReader.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "character/CharacterAnimationHandler.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/CharacterRegistorEventData.h"
#include "core/links/VisualLink.h"

namespace Quorvane::GameCharacter {

void Character::Awake() {
    characterRB = GetComponent<engine::Rigidbody>();
    animationHandler = std::make_unique<CharacterAnimationHandler>(gameObject());
    if (auto* link = gameObject().GetComponentInChildren<Links::VisualLink>()) visualPosition = &link->transform();
}

void Character::Start() {
    EventBusSystem::Post(EventBusSystem::CharacterRegistorEventData(gameObject().GetInstanceID(), this));
}

void Character::Movement() {
    if (!isCanMove || !characterRB) return;
    // With a speed of 5 and a speedMod of 2 the character runs at 7, and at 3 after a turn.
    engine::Vector3 velocity = characterRB->transform().forward() * (CharacterSpeed() + speedMod);
    velocity += Gravity();
    characterRB->velocity = velocity;
}

engine::Vector3 Character::Gravity() {
    isGrounded = CheckGround();
    // Landing clears the fall speed, so the next fall begins from rest. In the air it builds up by
    // one fixed step per call, and max makes MaxFallSpeed the lower limit.
    if (isGrounded) gravityValue = 0.0f;
    else gravityValue = std::max(gravityValue + CharacterSpeed() * GravityPerSpeed * engine::Time::fixedDeltaTime, MaxFallSpeed);
    return engine::Vector3::Up() * gravityValue;
}

void Character::ChangeDirection() {
    engine::Transform& self = transform();
    // Negating the yaw turns a character that faces a quarter turn to one side right round to the
    // other; a yaw of 0 would stay as it is.
    self.SetRotation(PureYaw(-YawOf(self.rotation())));
    // The push of a force portal keeps its world direction: a bonus one way is a penalty the other.
    speedMod = -speedMod;
}

void Character::VisualRotation(float angle) {
    if (visualPosition) visualPosition->SetLocalRotation(PureYaw(angle));
}

void Character::StopMovement() {
    if (!characterRB) return;
    characterRB->velocity = engine::Vector3::Zero();
    characterRB->angularVelocity = engine::Vector3::Zero();
}

void Character::ReadCharacterFields(Character& character, engine::FieldReader& reader) {
    reader.ReadRecord("settingData", character.settingData);
}

} // namespace Quorvane::GameCharacter
