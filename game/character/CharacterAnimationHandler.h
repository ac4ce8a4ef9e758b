#pragma once
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "game/character/IAnimationHandler.h"

namespace engine {
class GameObject;
}

namespace Quorvane::GameCharacter {

// Drives one character's animation controller. The player's controller belongs to the skin copy of
// the moment and goes away with it, so the reference notices a destroyed controller.
class CharacterAnimationHandler final : public IAnimationHandler {
public:
    // Takes the first controller on the owner or among its active children; there may be none yet.
    explicit CharacterAnimationHandler(engine::GameObject& owner);

    void SetAnimator(engine::Animator* animator) override { _animator = animator; }
    // Switches at once (no blend) to the named state.
    void PlayCharacterAnimationByState(std::string_view stateName) override;

    engine::Animator* Animator() const { return _animator.Get(); }

private:
    engine::ObjectRef<engine::Animator> _animator;
};

} // namespace Quorvane::GameCharacter
