#pragma once

namespace engine {

class ComponentRegistry;

// Content names of the drawing components: "MeshRenderer", "SpriteRenderer", "Camera", "Light",
// with their fields named as the members.
void RegisterRenderComponents(ComponentRegistry& registry);

} // namespace engine
