#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "engine/analytics/IAnalyticsService.h"

namespace engine {

// The analytics service the game logs to. Analytics never stops the game: with no service installed,
// events go to a sink that drops them (the observer still sees them).
class AnalyticsService {
public:
    using EventObserver = std::function<void(std::string_view name)>;

    // Installs the service (the JSON Lines file, or a recording one in tests); nullptr removes it.
    // Answers the service it replaced, for a services scope to put back; dropped, it is destroyed
    // right after the new one is in, once its pending dependency check has ended.
    static std::unique_ptr<IAnalyticsService> Install(std::unique_ptr<IAnalyticsService> service);
    static bool IsInstalled();
    // The installed service, or the dropping sink.
    static IAnalyticsService& Get();

    // Logs one event: tells the observer, then hands the name to the service. Main thread only.
    static void LogEvent(std::string_view name);

    // Called with every event logged through LogEvent (the trace's "analytics" lines). An empty
    // function removes it. Answers the one it replaced.
    static EventObserver SetEventObserver(EventObserver observer);
};

} // namespace engine
