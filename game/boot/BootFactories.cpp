#include "core/BootFactories.h"

#include "engine/scene/Scene.h"
#include "ads/AdMobController.h"
#include "character/CharacterBoot.h"
#include "level/LevelBoot.h"
#include "profile/GameAnalytics.h"
#include "game/profile/Profile.h"
#include "ui/SaveStatusBanner.h"

namespace Quorvane::GameCore {

BootFactories BootFactories::Game() {
    BootFactories factories;
    // Each entry is wired here as its subsystem lands; an empty entry is skipped by boot.
    // The level handler checks the content first and refuses broken content.
    factories.levelHandler = &BootLevelHandler;
    factories.characterHashRegistor = &GameCharacter::BootCharacterHashRegistor;
    factories.profile = [] {
        // The profile makes the ad controller last in its construction, through this factory.
        PlayerProfile::Profile::SetAdControllerFactory([]() -> IAdController* { return AdMobController::CreateForProfile(); });
        PlayerProfile::Profile::Instance();
        // The store's frame pump and its notice on screen come with the profile they keep.
        if (engine::Scene::HasActive()) UI::SaveStatusBanner::Create(engine::Scene::Active());
    };
    factories.gameAnalytics = [] { Analytics::GameAnalytics::Instance(); };
    return factories;
}

BootFactories& BootFactories::Current() {
    static BootFactories current = Game();
    return current;
}

} // namespace Quorvane::GameCore
