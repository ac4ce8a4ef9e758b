#pragma once

namespace Quorvane::GameCharacter {

// What walls and boxes need of a character: turning it round.
class ICharacter {
public:
    virtual ~ICharacter() = default;
    virtual void ChangeDirection() = 0;
};

} // namespace Quorvane::GameCharacter
