#pragma once
#include "engine/analytics/AnalyticsService.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/EventBus.h"
#include "tests/support/EventBusReset.h"
#include "game/core/ProcessLifetime.h"
#include "game/profile/GameAnalytics.h"
#include "game/profile/Profile.h"

namespace testsupport {

// The game's process-wide state as a fresh process has it, so that a test can play one session
// after another in one process: clocks, the profile and analytics singletons, the one-game-per-
// process claim, the bus, the store, the analytics service and the loaded content (kept when asked:
// a fuzzer that boots the game for every input need not read the same files again).
inline void FreshProcess(bool keepContent = false) {
    engine::Time::Reset();
    Quorvane::PlayerProfile::Profile::ResetInstanceForTests();
    Quorvane::Analytics::GameAnalytics::ResetInstanceForTests();
    Quorvane::GameCore::ProcessLifetime::ReleaseForTests();
    EventBusReset::ResetForTests();
    engine::PlayerPrefs::Install(nullptr);
    engine::AnalyticsService::Install(nullptr);
    if (!keepContent) engine::ResourcesStore::Clear();
}

} // namespace testsupport
