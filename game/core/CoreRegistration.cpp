/*
 * Registers the link components with the engine's component registry, each under its class name
 * without the namespace. The names are plain strings, so renaming a class does not change the name
 * it is registered under.
 */
#include "game/core/CoreRegistration.h"

#include "engine/content/ComponentRegistry.h"
#include "core/links/CharacterCostLink.h"
#include "core/links/CharacterIconLinks.h"
#include "core/links/FirePointLink.h"
#include "core/links/FloorLink.h"
#include "core/links/SpawnPointLink.h"
#include "core/links/VisualLink.h"

namespace Quorvane::GameCore {

// Nothing is kept here: the caller decides which registry is filled and when.
void RegisterCoreComponents(engine::ComponentRegistry& registry) {
    registry.RegisterComponent<Links::SpawnPointLink>("SpawnPointLink");
    registry.RegisterComponent<Links::FloorLink>("FloorLink");
    registry.RegisterComponent<Links::FirePointLink>("FirePointLink");
    registry.RegisterComponent<Links::VisualLink>("VisualLink");
    registry.RegisterComponent<Links::CharacterIconLinks>("CharacterIconLinks");
    registry.RegisterComponent<Links::CharacterCostLink>("CharacterCostLink");
}

} // namespace Quorvane::GameCore
