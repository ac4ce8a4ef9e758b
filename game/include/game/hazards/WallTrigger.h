#pragma once
#include "game/hazards/GameTrigger.h"

namespace Quorvane::GameCore {

// A wall: whatever runs into it turns round (if it is a registered character), and cannon balls burst.
class WallTrigger final : public GameTrigger {
public:
    void OnTriggerEnable(engine::Collider& other) override;
};

} // namespace Quorvane::GameCore
