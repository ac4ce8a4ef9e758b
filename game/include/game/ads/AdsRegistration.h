#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Quorvane::GameCore {

// The ads and connectivity components content may place: the blocker and the connectivity checker.
// The controller and the placements are made in code.
void RegisterAdsComponents(engine::ComponentRegistry& registry);

} // namespace Quorvane::GameCore
