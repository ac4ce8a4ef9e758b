#pragma once
#include "particles/GameFX.h"

namespace Quorvane::FX {

// The dust under the player's feet when it lands from a jump.
class PlayerJumpFX final : public GameFX {};

} // namespace Quorvane::FX
