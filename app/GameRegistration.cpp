/*
 * Fills a component registry with the engine's, the renderer's and the game core's types, so that
 * one call covers all three groups.
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
#include "engine/render/RenderRegistration.h"
#include "game/core/CoreRegistration.h"

#include "app/GameApp.h"

namespace Quorvane::App {

void RegisterAllTypes(engine::ComponentRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    engine::RegisterRenderComponents(registry);
    GameCore::RegisterCoreComponents(registry);
}

} // namespace Quorvane::App
