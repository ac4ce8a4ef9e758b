/*
 * Finishes a held dependency check by passing its callback the chosen status.
 */
#include "analytics/RecordingAnalyticsService.h"

namespace engine {

bool RecordingAnalyticsService::CompleteDependencyCheck(AnalyticsDependencyStatus status) {
    if (!_pendingCheck) return false;
    DependencyCheckCallback done = std::move(_pendingCheck);
    // Cleared before the call, so a callback that requests another check does not lose it.
    _pendingCheck = nullptr;
    done(status);
    return true;
}

} // namespace engine
