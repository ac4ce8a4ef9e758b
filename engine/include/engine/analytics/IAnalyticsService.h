#pragma once
#include <functional>
#include <string_view>

namespace engine {

// What a dependency check found: whether the service has what it needs to deliver events.
enum class AnalyticsDependencyStatus { Available, Unavailable };

// A sink of named analytics events. Events are bare names: whatever value an event carries travels
// inside its name.
//
// LogEvent is called on the main thread. CheckDependencies answers later, possibly on another thread;
// its callback is meant only to bring the service up (StartDefaultApp), never to touch game state.
// A service waits for its own pending check before it is destroyed, so a callback may safely hold a
// reference to the service that runs it.
class IAnalyticsService {
public:
    using DependencyCheckCallback = std::function<void(AnalyticsDependencyStatus)>;

    virtual ~IAnalyticsService() = default;

    // Logs one event. Events logged before the service is up are kept and delivered once it is.
    virtual void LogEvent(std::string_view name) = 0;

    // Starts a check of what the service needs and returns at once; `done` is called exactly once when
    // the check ends, whatever its outcome.
    virtual void CheckDependencies(DependencyCheckCallback done) = 0;

    // Brings the service up (its default application object). Safe to call from any thread, and more
    // than once.
    virtual void StartDefaultApp() = 0;
};

} // namespace engine
