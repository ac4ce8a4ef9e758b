#pragma once
#include <string_view>

namespace engine {
class Animator;
}

namespace Quorvane::GameCharacter {

// Switches a character's model between its animation states by name.
class IAnimationHandler {
public:
    virtual ~IAnimationHandler() = default;
    virtual void SetAnimator(engine::Animator* animator) = 0;
    virtual void PlayCharacterAnimationByState(std::string_view stateName) = 0;
};

} // namespace Quorvane::GameCharacter
