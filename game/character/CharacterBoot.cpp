/*
 * Creates the character registry and hands its ownership to the process-long store, which keeps
 * its subscriptions served.
 */
#include "character/CharacterBoot.h"

#include <memory>

#include "character/CharacterHashRegistor.h"
#include "core/ProcessLifetime.h"

namespace Quorvane::GameCharacter {

void BootCharacterHashRegistor() { GameCore::ProcessLifetime::Keep(std::make_unique<CharacterHashRegistor>()); }

} // namespace Quorvane::GameCharacter
