#pragma once
#include <cstdint>
#include <string_view>

#include "game/profile/BaseLocalProfileModule.h"

namespace Quorvane::PlayerProfile {

// Counted tries: one per run, at the run's first defeat.
class PlayerTryProfileModule final : public BaseLocalProfileModule<int32_t> {
public:
    static constexpr std::string_view SaveKey = "Player_try";

    PlayerTryProfileModule() { CompleteCreation([this] { return LoadNonNegativeInt(); }); }

    std::string_view GetModuleSaveKey() const override { return SaveKey; }
};

} // namespace Quorvane::PlayerProfile
