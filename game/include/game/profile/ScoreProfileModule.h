#pragma once
#include <cstdint>
#include <string_view>

#include "game/profile/BaseLocalProfileModule.h"

namespace Quorvane::PlayerProfile {

// The score of the run in play: storeys climbed since the run's start fade.
class ScoreProfileModule final : public BaseLocalProfileModule<int32_t> {
public:
    static constexpr std::string_view SaveKey = "Score_current";

    ScoreProfileModule() { CompleteCreation([this] { return LoadNonNegativeInt(); }); }

    std::string_view GetModuleSaveKey() const override { return SaveKey; }

    int32_t GetCurrentScore() const { return LoadModuleValueEvent(); }
    void AddRuntimeCurrentScore() { SaveModuleValueEvent(SaturatingIncrement(GetCurrentScore())); }
    void ResetCurrentScore() { SaveModuleValueEvent(0); }
};

} // namespace Quorvane::PlayerProfile
