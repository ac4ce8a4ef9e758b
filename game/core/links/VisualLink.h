#pragma once
#include "engine/scene/Component.h"

namespace Quorvane::Links {

// Marks the visual part of a character, trigger, door or screen.
// Code finds it by type among the active children of an authored object.
class VisualLink final : public engine::Component {};

} // namespace Quorvane::Links
