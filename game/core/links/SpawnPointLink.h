#pragma once
#include "engine/scene/Component.h"

namespace Quorvane::Links {

// Marks the player's spawn point in a storey.
// Code finds it by type among the active children of an authored object.
class SpawnPointLink final : public engine::Component {};

} // namespace Quorvane::Links
