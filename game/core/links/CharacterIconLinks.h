#pragma once
#include "engine/scene/Component.h"

namespace Quorvane::Links {

// Marks the shop's character picture (its image).
// Code finds it by type among the active children of an authored object.
class CharacterIconLinks final : public engine::Component {};

} // namespace Quorvane::Links
