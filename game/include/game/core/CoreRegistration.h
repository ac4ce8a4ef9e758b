#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Quorvane::GameCore {

// Makes the marker components nameable in content files. The boot component is left out on purpose:
// it is created by boot alone, and one placed in the scene would build a second level stream.
void RegisterCoreComponents(engine::ComponentRegistry& registry);

} // namespace Quorvane::GameCore
