/*
 * Creates the character registry, whose constructor subscribes it, and hands its ownership to
 * ProcessLifetime.
 */
#include "game/character/CharacterBoot.h"

#include <memory>

#include "game/character/CharacterHashRegistor.h"
#include "game/core/ProcessLifetime.h"

namespace Quorvane::GameCharacter {

void BootCharacterHashRegistor() { GameCore::ProcessLifetime::Keep(std::make_unique<CharacterHashRegistor>()); }

} // namespace Quorvane::GameCharacter
