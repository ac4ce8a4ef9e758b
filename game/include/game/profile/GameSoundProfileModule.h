#pragma once
#include <cstdint>
#include <string_view>

#include "game/profile/BaseLocalProfileModule.h"

namespace Quorvane::PlayerProfile {

// The sound-effects switch: 1 is on; any other value is off.
class GameSoundProfileModule final : public BaseLocalProfileModule<int32_t> {
public:
    static constexpr std::string_view SaveKey = "GameSound";

    GameSoundProfileModule() { CompleteCreation([this] { return LoadModuleValueByInt(); }); }

    std::string_view GetModuleSaveKey() const override { return SaveKey; }
    // A new player hears the effects.
    void NotSaveKeyExeption() override { SaveModuleValueEvent(1); }
};

} // namespace Quorvane::PlayerProfile
