#pragma once
#include <functional>
#include <vector>

#include "engine/content/AssetRecord.h"

namespace engine {
class Animator;
class FieldReader;
class Transform;
} // namespace engine

namespace Quorvane::Data {

class PlayerSkinItem;

// The looks of every playable character, one item per character index, loaded by name
// ("PlayerSkinsData").
class PlayerSkinsData final : public engine::AssetRecord {
public:
    static constexpr const char* RecordName = "PlayerSkinsData";

    PlayerSkinsData();

    const std::function<engine::Animator*(engine::Transform&, int)> CreatePlayerSkinEvent;

    const std::vector<PlayerSkinItem*>& PlayerSkins() const { return _playerSkins; }
    void SetPlayerSkins(std::vector<PlayerSkinItem*> skins) { _playerSkins = std::move(skins); }

    static void ReadFields(PlayerSkinsData& data, engine::FieldReader& reader);

private:
    // The model of character `index` under `visual`; no controller for an empty slot. An index the
    // list does not reach (a store written by a bigger shop) is logged and dresses nothing.
    engine::Animator* CreatePlayerSkin(engine::Transform& visual, int index);

    std::vector<PlayerSkinItem*> _playerSkins;
};

} // namespace Quorvane::Data
