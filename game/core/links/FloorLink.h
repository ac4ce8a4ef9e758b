#pragma once
#include "engine/scene/Component.h"

namespace Quorvane::Links {

// Marks the storey's floor (its box collider).
// Code finds it by type among the active children of an authored object.
class FloorLink final : public engine::Component {};

} // namespace Quorvane::Links
