/*
 * Drives an enemy through its storey's cycle: Awake records where it was placed, ObjectCreate puts
 * it back there at rest, and Activation and Deactivation switch its walking on and off through
 * isCanMove. Touching the player posts the hit, then stops the enemy and hides it. The model's
 * active state decides whether animations are played, so the calls that show or hide it must be
 * ordered around those that animate.
 */
#include "game/character/EnemyCharacter.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/HitEventData.h"

namespace Quorvane::GameCharacter {

void EnemyCharacter::Awake() {
    Character::Awake();
    _collider = GetComponent<engine::BoxCollider>();
    const engine::Transform& body = characterRB ? characterRB->transform() : transform();
    _startPosition = body.position();
    _startAngleY = YawOf(body.rotation());
    _startVisualAngleY = visualPosition ? YawOf(visualPosition->localRotation()) : 0.0f;
}

bool EnemyCharacter::ModelShown() const { return visualPosition && visualPosition->gameObject().activeSelf(); }

void EnemyCharacter::ObjectCreate() {
    StopMovement();
    // Must come before the Idle call below: a model hidden by an earlier hit would fail ModelShown
    // and be left without its animation.
    ActiveEnemyCollision(ObjectStatus::Enable);
    engine::Transform& body = characterRB ? characterRB->transform() : transform();
    body.SetLocalPosition(_startPosition);
    body.SetLocalRotation(PureYaw(_startAngleY));
    VisualRotation(_startVisualAngleY);
    isGrounded = true;
    isCanMove = false;
    if (ModelShown()) PlayAnimation("Idle");
}

void EnemyCharacter::Activation() {
    isCanMove = true;
    if (ModelShown()) PlayAnimation("Move");
}

void EnemyCharacter::Deactivation() {
    isCanMove = false;
    StopMovement();
    if (ModelShown()) PlayAnimation("Idle");
}

void EnemyCharacter::ActiveEnemyCollision(ObjectStatus status) {
    const bool on = status == ObjectStatus::Enable;
    if (visualPosition) visualPosition->gameObject().SetActive(on);
    if (_collider) _collider->SetEnabled(on);
}

void EnemyCharacter::ChangeDirection() {
    // The model's own yaw is mirrored with the body, so the whole figure turns about the world z axis.
    if (visualPosition) VisualRotation(-YawOf(visualPosition->localRotation()));
    Character::ChangeDirection();
}

void EnemyCharacter::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().GetComponent<PlayerCharacter>()) return;
    EventBusSystem::Post(EventBusSystem::HitEventData{});
    // Stops before hiding, since Deactivation plays Idle only on a model that is still shown.
    Deactivation();
    ActiveEnemyCollision(ObjectStatus::Disable);
}

} // namespace Quorvane::GameCharacter
