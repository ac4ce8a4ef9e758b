#pragma once
#include <functional>
#include <string>

#include "engine/content/AssetRecord.h"

namespace engine {
class Animator;
class FieldReader;
class Template;
class Transform;
} // namespace engine

namespace Quorvane::Data {

// One playable character's look: its model template (an animation controller on the root, meshes
// below) and the texture laid over its first mesh.
class PlayerSkinItem final : public engine::AssetRecord {
public:
    PlayerSkinItem();

    const std::function<engine::Animator*(engine::Transform&)> CreateSkinEvent;

    const engine::Template* Skin() const { return _skin; }
    const std::string& SkinTexture() const { return _skinTexture; }
    void SetSkin(const engine::Template* skin, std::string texture) {
        _skin = skin;
        _skinTexture = std::move(texture);
    }

    static void ReadFields(PlayerSkinItem& item, engine::FieldReader& reader);

private:
    // A fresh copy of the model under `visual`, at its place, textured on its own material; the copy's
    // animation controller, or none when the item has no model.
    engine::Animator* CreateSkin(engine::Transform& visual);

    const engine::Template* _skin = nullptr;
    std::string _skinTexture;
};

} // namespace Quorvane::Data
