#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Quorvane::UI {

// Makes the game's buttons, tap area, screens and labels nameable in content files. None has
// authored fields: each finds its image, text or visual root on its own object when created.
void RegisterUiTypes(engine::ComponentRegistry& registry);

} // namespace Quorvane::UI
