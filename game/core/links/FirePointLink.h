#pragma once
#include "engine/scene/Component.h"

namespace Quorvane::Links {

// Marks where a cannon's projectiles leave it.
// Code finds it by type among the active children of an authored object.
class FirePointLink final : public engine::Component {};

} // namespace Quorvane::Links
