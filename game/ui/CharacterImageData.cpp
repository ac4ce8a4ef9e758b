#include "ui/CharacterImageData.h"

#include <fmt/format.h>

#include "engine/content/FieldReader.h"
#include "game/profile/Profile.h"

namespace Quorvane::Data {

void CharacterItem::ReadFields(CharacterItem& item, engine::FieldReader& reader) {
    reader.Read("imageOffset", item.imageOffset);
    reader.Read("imageScale", item.imageScale);
    reader.Read("characterImage", item.characterImage);
    reader.Read("unlockCost", item.unlockCost);
    reader.Read("displayName", item.displayName);
    if (item.unlockCost < 0) reader.Fail("unlockCost", "a price of 0 coins or more");
}

const CharacterItem& CharacterImageData::Item(int32_t index) const {
    // Static because callers receive a reference to it, or to its picture name, that must outlive
    // this call.
    static const CharacterItem none;
    // With three items, 0 to 2 come from the table; -1 and 3 get the defaults.
    if (index < 0 || static_cast<std::size_t>(index) >= _characterItems.size()) return none;
    return _characterItems[static_cast<std::size_t>(index)];
}

void CharacterImageData::ReadFields(CharacterImageData& data, engine::FieldReader& reader) {
    reader.ReadStructs("_characterItems", data._characterItems, &CharacterItem::ReadFields);
    // The first character is the one every player owns: without it the shop has nothing to play with.
    if (data._characterItems.empty()) reader.Fail("_characterItems", "at least one character");
    // The profile's unlock string holds so many characters; one beyond it could be paid for and never owned.
    if (data._characterItems.size() > static_cast<std::size_t>(PlayerProfile::Profile::MaxCharacterCount))
        reader.Fail("_characterItems", fmt::format("{} characters, more than a profile can hold ({})", data._characterItems.size(),
                                                   PlayerProfile::Profile::MaxCharacterCount));
    for (std::size_t i = 0; i < data._characterItems.size(); ++i)
        if (data._characterItems[i].characterImage.empty())
            reader.Fail("_characterItems", fmt::format("character {} has no picture (characterImage)", i));
}

} // namespace Quorvane::Data
