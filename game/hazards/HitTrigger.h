#pragma once
#include "game/hazards/GameTrigger.h"

namespace Quorvane::GameCore {

// A deadly spot: touching it ends the run.
class HitTrigger : public GameTrigger {};

} // namespace Quorvane::GameCore
