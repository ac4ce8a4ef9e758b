#pragma once
#include "engine/scene/Component.h"

namespace Quorvane::Links {

// Marks the shop's price tag (shown and hidden; its text child holds the price).
// Code finds it by type among the active children of an authored object.
class CharacterCostLink final : public engine::Component {};

} // namespace Quorvane::Links
