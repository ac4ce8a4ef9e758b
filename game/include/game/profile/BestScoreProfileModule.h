#pragma once
#include <cstdint>
#include <string_view>

#include "game/profile/BaseLocalProfileModule.h"

namespace Quorvane::PlayerProfile {

// The best score ever reached. The caller decides when a score beats it.
class BestScoreProfileModule final : public BaseLocalProfileModule<int32_t> {
public:
    static constexpr std::string_view SaveKey = "Score_best";

    BestScoreProfileModule() { CompleteCreation([this] { return LoadNonNegativeInt(); }); }

    std::string_view GetModuleSaveKey() const override { return SaveKey; }

    int32_t GetBestScore() const { return LoadModuleValueEvent(); }
    void SetNewBestScore(int32_t score) { SaveModuleValueEvent(score); }
};

} // namespace Quorvane::PlayerProfile
