/*
 * Passes analytics events to the installed service, or to a fallback that drops them. LogEvent
 * tells the observer first, so it sees events even when nothing is installed. The state is shared
 * by the whole process and is not locked here.
 */
#include "engine/analytics/AnalyticsService.h"

#include <utility>

namespace engine {
namespace {

class DroppingAnalyticsService final : public IAnalyticsService {
public:
    void LogEvent(std::string_view) override {}
    // Answers before returning, on the caller's thread, so code waiting for the check is not left
    // hanging.
    void CheckDependencies(DependencyCheckCallback done) override {
        if (done) done(AnalyticsDependencyStatus::Unavailable);
    }
    void StartDefaultApp() override {}
};

struct AnalyticsState {
    std::unique_ptr<IAnalyticsService> service;
    AnalyticsService::EventObserver observer;
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

} // namespace

// Ownership of the previous service passes to the caller; installing null brings back the
// fallback.
std::unique_ptr<IAnalyticsService> AnalyticsService::Install(std::unique_ptr<IAnalyticsService> service) {
    // Swapped out first, destroyed second: the old service's tear-down sees the new one installed.
    std::unique_ptr<IAnalyticsService> old = std::move(State().service);
    State().service = std::move(service);
    return old;
}

bool AnalyticsService::IsInstalled() { return State().service != nullptr; }

IAnalyticsService& AnalyticsService::Get() {
    static DroppingAnalyticsService dropping;
    if (auto& service = State().service) return *service;
    return dropping;
}

void AnalyticsService::LogEvent(std::string_view name) {
    if (auto& observer = State().observer) observer(name);
    Get().LogEvent(name);
}

AnalyticsService::EventObserver AnalyticsService::SetEventObserver(EventObserver observer) {
    return std::exchange(State().observer, std::move(observer));
}

} // namespace engine
