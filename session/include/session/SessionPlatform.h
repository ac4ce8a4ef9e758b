#pragma once
#include <memory>

#include "engine/analytics/IAnalyticsService.h"
#include "engine/os/IUrlOpener.h"
#include "engine/store/KeyValueStore.h"

namespace Quorvane::Session {

class IGameView;

// What a front end hands the session: its own store, analytics, link opener and view. The sound
// device is the one the front end installed (engine::AudioBackend); HTTP and the clock are the
// engine's, which each platform provides.
struct SessionPlatform {
    std::unique_ptr<engine::IKeyValueStore> store;
    // Null: no analytics are kept.
    std::unique_ptr<engine::IAnalyticsService> analytics;
    // Null: the system's opener stays.
    std::unique_ptr<engine::IUrlOpener> urlOpener;
    // Null: nothing is drawn (headless). Not owned.
    IGameView* view = nullptr;
};

} // namespace Quorvane::Session
