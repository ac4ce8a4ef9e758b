/*
 * Loads the showcase scene and settles which figure stands on its stand. The placeholder is tinted
 * first and the caller's dress function runs afterwards, so a usable figure is already there if no
 * model arrives. A missing stand, placeholder or tunic ends or skips its own step, and the loaded
 * top-level objects are returned in every such case.
 */
#include "game/scenery/Showcase.h"

#include <array>

#include "engine/content/ResourcesStore.h"
#include "engine/content/SceneLoader.h"
#include "engine/render/MeshRenderer.h"

namespace Quorvane::GameCore {
namespace {

constexpr const char* kShowcaseFile = "showcase.json";
constexpr const char* kStandName = "CharacterStand";
constexpr const char* kPlaceholderName = "Placeholder";
constexpr const char* kTunicName = "Tunic";

// One tunic colour per character, in the order of their indices.
constexpr std::array<engine::Color, 8> kTunics{{
    {0.30f, 0.63f, 0.38f, 1},  // green
    {0.38f, 0.36f, 0.80f, 1},  // indigo
    {0.76f, 0.33f, 0.27f, 1},  // red
    {0.93f, 0.76f, 0.30f, 1},  // gold
    {0.22f, 0.32f, 0.52f, 1},  // navy
    {0.95f, 0.55f, 0.18f, 1},  // pumpkin
    {1.00f, 0.88f, 0.20f, 1},  // electric yellow
    {0.72f, 0.28f, 0.62f, 1},  // motley purple
}};

// Looks at direct children only and answers the first with that name, or null; deeper descendants
// are not searched.
engine::GameObject* ChildNamed(engine::GameObject& parent, const char* name) {
    for (engine::Transform* child : parent.transform().children())
        if (child->gameObject().name() == name) return &child->gameObject();
    return nullptr;
}

void TintPlaceholder(engine::GameObject& placeholder, int characterIndex) {
    // Valid indices are 0 to 7; -1 or 8, for example, falls back to 0 and gives the green tunic
    // instead of reading outside the array.
    if (characterIndex < 0 || characterIndex >= static_cast<int>(kTunics.size())) characterIndex = 0;
    engine::GameObject* tunic = ChildNamed(placeholder, kTunicName);
    if (tunic == nullptr) return;
    std::vector<engine::MeshRenderer*> meshes;
    tunic->GetComponents(meshes);
    for (engine::MeshRenderer* mesh : meshes) mesh->material.baseColor = kTunics[static_cast<std::size_t>(characterIndex)];
}

} // namespace

std::vector<engine::GameObject*> BuildShowcase(engine::Scene& scene, int characterIndex, const DressShowcaseCharacter& dress) {
    std::vector<engine::GameObject*> roots =
        engine::SceneLoader::Load(scene, engine::ResourcesStore::ContentRoot() / kShowcaseFile);
    engine::GameObject* stand = scene.Find(kStandName, true);
    if (stand == nullptr) return roots;
    engine::GameObject* placeholder = ChildNamed(*stand, kPlaceholderName);
    if (placeholder) TintPlaceholder(*placeholder, characterIndex);
    if (!dress) return roots;

    // The count is taken before dressing because a new child is the only sign that a model came. A
    // stand holding just the placeholder goes from 1 to 2 and hides it; if dress adds nothing, 1 >
    // 1 is false and the figure stays.
    const int before = stand->transform().childCount();
    dress(stand->transform(), characterIndex);
    // The figure only stands in for a model that did not come.
    if (placeholder && stand->transform().childCount() > before) placeholder->SetActive(false);
    return roots;
}

} // namespace Quorvane::GameCore
