#pragma once
#include <string>
#include <string_view>

#include "game/profile/BaseLocalProfileModule.h"

namespace Quorvane::PlayerProfile {

// The characters owned: one UTF-16 unit per character index, u'1' for owned, anything else locked
// (the profile fills gaps with U+0000). Kept in the store as UTF-16LE bytes (Utf16LeCodec).
class CharacterProfileModule final : public BaseLocalProfileModule<std::u16string> {
public:
    static constexpr std::string_view SaveKey = "PlayerCharacter";

    CharacterProfileModule() { CompleteCreation([this] { return LoadModuleValueByString(); }); }

    std::string_view GetModuleSaveKey() const override { return SaveKey; }
};

} // namespace Quorvane::PlayerProfile
