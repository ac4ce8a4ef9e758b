#pragma once
#include "particles/GameFX.h"

namespace Quorvane::FX {

// The splinters of a breaking box.
class BoxDestroyFX final : public GameFX {};

} // namespace Quorvane::FX
