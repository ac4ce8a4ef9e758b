#pragma once

namespace Quorvane::Data {

// The one number a trap takes from its data: the cannon's reload time (seconds), the bomb shadow's
// hold time (seconds) or the force portal's speed change (units per second).
struct TrapDataInfo {
    float trapValue = 0.0f;
};

} // namespace Quorvane::Data
