/*
 * RequireValid leaves by an exception when it finds problems, and then the handler is neither
 * constructed nor kept.
 */
#include "level/LevelBoot.h"

#include <memory>

#include "core/ProcessLifetime.h"
#include "game/level/LevelContentChecker.h"
#include "level/LevelHandler.h"

namespace Quorvane::GameCore {

void BootLevelHandler() {
    LevelContentChecker::RequireValid();
    ProcessLifetime::Keep(std::make_unique<LevelHandler>());
}

} // namespace Quorvane::GameCore
