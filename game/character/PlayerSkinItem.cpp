/*
 * Builds a character's model on request: CreateSkinEvent forwards to CreateSkin, which copies the
 * template under the given transform and textures the copy.
 */
#include "character/PlayerSkinItem.h"

#include "engine/anim/Animator.h"
#include "engine/content/FieldReader.h"
#include "engine/content/Instantiate.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Quorvane::Data {

// The function captures this, so it may be called only while the item lives at the same address.
PlayerSkinItem::PlayerSkinItem() : CreateSkinEvent([this](engine::Transform& visual) { return CreateSkin(visual); }) {}

engine::Animator* PlayerSkinItem::CreateSkin(engine::Transform& visual) {
    if (!_skin) return nullptr;
    engine::GameObject* copy = engine::Instantiate(*_skin, &visual);
    // Placed explicitly, so an offset stored in the template does not shift the model.
    copy->transform().SetPosition(visual.position());
    copy->transform().SetRotation(visual.rotation());
    // The material is held by each renderer, so this reaches the copy only, never the template.
    if (auto* mesh = copy->GetComponentInChildren<engine::MeshRenderer>(true)) mesh->material.texture = _skinTexture;
    // Looks on the root only; null if the root has no animator.
    return copy->GetComponent<engine::Animator>();
}

void PlayerSkinItem::ReadFields(PlayerSkinItem& item, engine::FieldReader& reader) {
    reader.ReadTemplate("_skin", item._skin);
    reader.Read("_skinTexture", item._skinTexture);
}

} // namespace Quorvane::Data
