#pragma once
#include "game/hazards/GameTrigger.h"

namespace Quorvane::GameCore {

// A deadly spot: anything entering it ends the run. It stays armed after it fires, so a second entry
// is a second hit; only a storey restart disarms it.
class HitTrigger final : public GameTrigger {
public:
    void OnTriggerEnable(engine::Collider& other) override;
};

} // namespace Quorvane::GameCore
