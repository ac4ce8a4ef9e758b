#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/AssetRecord.h"
#include "engine/math/Vector3.h"
#include "ui/CharacterItem.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::Data {

// The shop table: item i is the character with index i, the index the profile and the skins use.
// The content reader insists on at least one item, so GetLength() is never below 0. Asked about an
// index outside the table, the getters answer an item's defaults (no picture, free) rather than
// read past the end.
class CharacterImageData final : public engine::AssetRecord {
public:
    // The highest index.
    int32_t GetLength() const { return static_cast<int32_t>(_characterItems.size()) - 1; }
    int32_t GetCharacterCostByIndex(int32_t index) const { return Item(index).unlockCost; }
    const std::string& GetCharacterImageByIndex(int32_t index) const { return Item(index).characterImage; }
    engine::Vector3 GetImageOffsetByIndex(int32_t index) const { return Item(index).imageOffset; }
    engine::Vector3 GetImageScaleByIndex(int32_t index) const { return Item(index).imageScale; }
    const std::string& GetDisplayNameByIndex(int32_t index) const { return Item(index).displayName; }

    const std::vector<CharacterItem>& Items() const { return _characterItems; }
    void SetItems(std::vector<CharacterItem> items) { _characterItems = std::move(items); }

    static void ReadFields(CharacterImageData& data, engine::FieldReader& reader);

private:
    const CharacterItem& Item(int32_t index) const;

    std::vector<CharacterItem> _characterItems;
};

} // namespace Quorvane::Data
