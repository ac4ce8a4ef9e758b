/*
 * Picks a character's skin by its index in the authored list and lets that item build the model; a
 * null result means nothing was created.
 */
#include "game/character/PlayerSkinsData.h"

#include <string>

#include "engine/content/FieldReader.h"
#include "engine/log/Log.h"
#include "character/PlayerSkinItem.h"

namespace Quorvane::Data {

PlayerSkinsData::PlayerSkinsData()
    : CreatePlayerSkinEvent([this](engine::Transform& visual, int index) { return CreatePlayerSkin(visual, index); }) {}

engine::Animator* PlayerSkinsData::CreatePlayerSkin(engine::Transform& visual, int index) {
    // The sign is tested before the cast, since -1 would turn into a huge unsigned value. With 3
    // skins, 0 to 2 pass and 3 is logged and refused.
    if (index < 0 || static_cast<std::size_t>(index) >= _playerSkins.size()) {
        engine::Log::Error("no player skin for character " + std::to_string(index) + " (" +
                           std::to_string(_playerSkins.size()) + " authored)");
        return nullptr;
    }
    PlayerSkinItem* item = _playerSkins[static_cast<std::size_t>(index)];
    if (!item) return nullptr;
    return item->CreateSkinEvent(visual);
}

void PlayerSkinsData::ReadFields(PlayerSkinsData& data, engine::FieldReader& reader) {
    // Only the first entry is required; later ones may be null, which CreatePlayerSkin answers
    // with null.
    reader.ReadRecords("_playerSkins", data._playerSkins);
    // The first character is owned from the start and always dressed.
    if (data._playerSkins.empty() || data._playerSkins.front() == nullptr)
        reader.Fail("_playerSkins", "the list needs a skin for the first character at least");
}

} // namespace Quorvane::Data
