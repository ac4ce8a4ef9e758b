#pragma once
#include <cstdint>
#include <string_view>

#include "game/profile/BaseLocalProfileModule.h"

namespace Quorvane::PlayerProfile {

// The music switch: 1 is on; any other value is off.
class GameMusicProfileModule final : public BaseLocalProfileModule<int32_t> {
public:
    static constexpr std::string_view SaveKey = "GameMusic";

    GameMusicProfileModule() { CompleteCreation([this] { return LoadModuleValueByInt(); }); }

    std::string_view GetModuleSaveKey() const override { return SaveKey; }
    // A new player hears the music.
    void NotSaveKeyExeption() override { SaveModuleValueEvent(1); }
};

} // namespace Quorvane::PlayerProfile
