#pragma once
#include "game/hazards/GameTrigger.h"

namespace Quorvane::GameCore {

// A coin: one coin for whoever takes it, cannon balls and enemies excepted. Taken, it stays hidden and
// disarmed until its module is built into a new storey.
class CoinTrigger final : public GameTrigger {
public:
    static constexpr int Value = 1;
    void OnTriggerEnable(engine::Collider& other) override;
};

} // namespace Quorvane::GameCore
