/*
 * Gives trigger volumes their shared behaviour: finding the visual and the collider, switching
 * each on or off, and passing physics contacts on to the virtual handlers. Entering is passed on
 * for any collider, so each kind filters its own visitors with IsPlayer or IsIgnorable where it
 * needs to.
 */
#include "game/hazards/GameTrigger.h"

#include "game/character/PlayerCharacter.h"
#include "core/links/VisualLink.h"
#include "game/character/ITriggerIgnorObject.h"

namespace Quorvane::GameCore {

// The lambdas make a virtual call when they are invoked, not when they are bound, so an override
// such as the one in BoxTrigger runs although the base constructor binds them. They hold this
// object's address and must not be called after it is gone.
GameTrigger::GameTrigger()
    : ActiveTriggerVisualEvent([this](ObjectStatus s) { ActiveTriggerVisual(s); }),
      ActiveTriggerCollisionEvent([this](ObjectStatus s) { ActiveTriggerCollision(s); }) {}

void GameTrigger::Awake() {
    // Without a VisualLink below this object the visual stays null, and switching it does nothing.
    if (auto* link = gameObject().GetComponentInChildren<Links::VisualLink>()) _triggerVisual = &link->gameObject();
    _collider = GetComponent<engine::BoxCollider>();
    if (_collider) _collider->isTrigger = true;
}

void GameTrigger::OnTriggerEnter(engine::Collider& other) { OnTriggerEnable(other); }

void GameTrigger::OnTriggerExit(engine::Collider& other) {
    if (IsPlayer(other)) OnTriggerDisable();
}

void GameTrigger::ActiveTriggerVisual(ObjectStatus status) {
    if (_triggerVisual) _triggerVisual->SetActive(status == ObjectStatus::Enable);
}

void GameTrigger::ActiveTriggerCollision(ObjectStatus status) {
    if (_collider) _collider->SetEnabled(status == ObjectStatus::Enable);
}

bool GameTrigger::IsPlayer(const engine::Collider& collider) {
    // Only the collider's own object is searched, so a collider on a child of the player does not
    // count as the player.
    return collider.gameObject().GetComponent<GameCharacter::PlayerCharacter>() != nullptr;
}

bool GameTrigger::IsIgnorable(const engine::Collider& collider) {
    return collider.gameObject().GetComponent<ITriggerIgnorObject>() != nullptr;
}

} // namespace Quorvane::GameCore
