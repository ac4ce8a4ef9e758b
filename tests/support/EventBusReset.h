#pragma once
#include "game/core/EventBus.h"

namespace testsupport {

// The one way to drop the game's bus: a test that plays one session after another in a process
// starts each with no subscription left from the last.
struct EventBusReset {
    static void ResetForTests() { Quorvane::EventBusSystem::EventBus::Drop(); }
};

} // namespace testsupport
