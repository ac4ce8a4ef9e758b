/*
 * Forwards state names to an animator held by a reference that notices its destruction; with no
 * animator at the moment, a request is dropped.
 */
#include "character/CharacterAnimationHandler.h"

#include "engine/scene/GameObject.h"

namespace Quorvane::GameCharacter {

CharacterAnimationHandler::CharacterAnimationHandler(engine::GameObject& owner)
    : _animator(owner.GetComponentInChildren<engine::Animator>()) {}

void CharacterAnimationHandler::PlayCharacterAnimationByState(std::string_view stateName) {
    if (engine::Animator* animator = _animator.Get()) animator->CrossFade(stateName, 0.0f);
}

} // namespace Quorvane::GameCharacter
