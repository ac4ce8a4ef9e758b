/*
 * Runs the content check ahead of creating the level handler, so a throw from RequireValid leaves
 * the handler unmade.
 */
#include "game/level/LevelBoot.h"

#include <memory>

#include "game/core/ProcessLifetime.h"
#include "game/level/LevelContentChecker.h"
#include "game/level/LevelHandler.h"

namespace Quorvane::GameCore {

void BootLevelHandler() {
    LevelContentChecker::RequireValid();
    ProcessLifetime::Keep(std::make_unique<LevelHandler>());
}

} // namespace Quorvane::GameCore
