#include "game/core/BootFactories.h"

#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"

namespace Quorvane::GameCore {

BootFactories BootFactories::Game() {
    BootFactories factories;
    // Each entry is wired here as its subsystem lands; an empty entry is skipped by boot:
    //   levelHandler:          ProcessLifetime::Keep(std::make_unique<LevelHandler>());
    //   characterHashRegistor: ProcessLifetime::Keep(std::make_unique<CharacterHashRegistor>());
    factories.profile = [] { PlayerProfile::Profile::Instance(); };
    factories.gameAnalytics = [] { Analytics::GameAnalytics::Instance(); };
    return factories;
}

BootFactories& BootFactories::Current() {
    static BootFactories current = Game();
    return current;
}

} // namespace Quorvane::GameCore
