/*
 * Fills a component registry with the render, interface and game types by handing it to each
 * module's registration function in turn. GameSession::StartClocks calls this before it passes the
 * same registry to ResourcesStore, for the game and the showcase alike.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
#include "engine/render/RenderRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "game/ads/AdsRegistration.h"
#include "game/audio/AudioRegistration.h"
#include "game/character/CharacterRegistration.h"
#include "game/core/CoreRegistration.h"
#include "game/hazards/HazardRegistration.h"
#include "game/level/LevelRegistration.h"
#include "game/scenery/SceneryRegistration.h"
#include "game/ui/UiRegistration.h"

#include "session/GameSession.h"

namespace Quorvane::Session {

void RegisterAllTypes(engine::ComponentRegistry& registry) {
    // Registering twice would be a content error; the process-wide registry is filled once (its
    // Instance() already holds the engine's own components).
    static const engine::ComponentRegistry* filled = nullptr;
    // Only the last registry filled is remembered. A second session in the same process passes the
    // same Instance() and returns here, adding nothing.
    if (filled == &registry) return;
    filled = &registry;
    engine::RegisterRenderComponents(registry);
    engine::RegisterUiComponents(registry);
    GameCore::RegisterCoreComponents(registry);
    GameCore::RegisterLevelTypes(registry);
    GameCharacter::RegisterCharacterTypes(registry);
    GameCore::RegisterHazardTypes(registry);
    UI::RegisterUiTypes(registry);
    GameCore::RegisterAudioTypes(registry);
    GameCore::RegisterSceneryTypes(registry);
    GameCore::RegisterAdsComponents(registry);
}

} // namespace Quorvane::Session
