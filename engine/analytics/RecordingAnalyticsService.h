#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "engine/analytics/IAnalyticsService.h"

namespace engine {

// An analytics service for tests: keeps every event name in order, and holds the dependency check
// until the test completes it (on the test's own thread, or on one it starts).
class RecordingAnalyticsService final : public IAnalyticsService {
public:
    void LogEvent(std::string_view name) override { _events.emplace_back(name); }
    void CheckDependencies(DependencyCheckCallback done) override {
        ++_dependencyChecks;
        _pendingCheck = std::move(done);
    }
    void StartDefaultApp() override { _defaultAppStarted = true; }

    // Ends the pending check with `status`; false when none is pending.
    bool CompleteDependencyCheck(AnalyticsDependencyStatus status = AnalyticsDependencyStatus::Available);

    const std::vector<std::string>& Events() const { return _events; }
    void ClearEvents() { _events.clear(); }
    int DependencyChecks() const { return _dependencyChecks; }
    bool HasPendingCheck() const { return static_cast<bool>(_pendingCheck); }
    bool DefaultAppStarted() const { return _defaultAppStarted; }

private:
    std::vector<std::string> _events;
    DependencyCheckCallback _pendingCheck;
    int _dependencyChecks = 0;
    std::atomic<bool> _defaultAppStarted{false};
};

} // namespace engine
