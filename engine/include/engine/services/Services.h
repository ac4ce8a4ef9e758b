#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/ads/AdNetwork.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/log/Log.h"
#include "engine/os/IUrlOpener.h"

namespace engine {

class IAudioBackend;

// What a ServicesScope puts in place of the process's services while it lives. A member left
// empty (nullopt) is not the scope's: it stays as it is and the scope does not put it back. A
// member that holds a value, even nullptr or an empty function, is installed for the scope and
// replaced by the previous one when the scope ends.
struct Services {
    std::optional<std::unique_ptr<IAnalyticsService>> analytics;
    std::optional<AnalyticsService::EventObserver> analyticsObserver;
    std::optional<std::unique_ptr<IAdNetwork>> ads;
    std::optional<AdNetwork::NotificationObserver> adObserver;
    std::optional<std::unique_ptr<IUrlOpener>> urlOpener;
    // Not owned, as AudioBackend::Install takes it.
    std::optional<IAudioBackend*> audio;
    std::optional<Log::Sink> logSink;
    // Where records, templates, the scene and the string tables are read from; changing it drops
    // what was loaded from the old one.
    std::optional<std::filesystem::path> contentRoot;
    // The clocks start again at zero and the global generator from this seed; both are put back.
    std::optional<std::uint32_t> seed;

    // Every service taken for the scope and left empty: what a test starts from.
    static Services Empty();
};

} // namespace engine
