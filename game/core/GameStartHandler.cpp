#include "game/core/GameStartHandler.h"

#include "core/BootFactories.h"

namespace Quorvane::GameCore {

void GameStartHandler::InitializeGame() {
    // 1. The boot component; its creation hook builds the level handler, then the registry.
    [[maybe_unused]] engine::GameObject& bootObject = Instance().gameObject();
    // 2. The profile, then 3. the analytics wrapper, which subscribe after the level stream.
    const BootFactories& factories = BootFactories::Current();
    if (factories.profile) factories.profile();
    if (factories.gameAnalytics) factories.gameAnalytics();
}

void GameStartHandler::Awake() {
    const BootFactories& factories = BootFactories::Current();
    if (factories.levelHandler) factories.levelHandler();
    if (factories.characterHashRegistor) factories.characterHashRegistor();
}

} // namespace Quorvane::GameCore
