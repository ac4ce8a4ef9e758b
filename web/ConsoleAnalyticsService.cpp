/*
 * Turns events into JSON lines and passes them to an external C function, or holds them in
 * _pending until StartDefaultApp sets _up. A dependency check is shared between the service and a
 * zero-delay browser callback; whichever of the callback and the destructor reaches it first
 * answers it and marks it finished.
 */
#include "ConsoleAnalyticsService.h"

#include <emscripten.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/analytics/JsonLinesAnalyticsService.h"

extern "C" void quorvane_web_analytics(const char* text, int length);

namespace platform {

ConsoleAnalyticsService::ConsoleAnalyticsService() = default;

ConsoleAnalyticsService::~ConsoleAnalyticsService() {
    if (_check && !_check->finished) {
        // The deferred call finds the check finished and does nothing.
        _check->finished = true;
        if (_check->done) _check->done(engine::AnalyticsDependencyStatus::Available);
    }
}

void ConsoleAnalyticsService::Write(const std::string& line) const {
    quorvane_web_analytics(line.data(), static_cast<int>(line.size()));
}

void ConsoleAnalyticsService::LogEvent(std::string_view name) {
    // Stamped when logged, so an event that waits in _pending keeps its own time.
    nlohmann::json event = {{"time", engine::JsonLinesAnalyticsService::FormatTime(std::chrono::system_clock::now())},
                            {"name", std::string(name)}};
    // With the replace handler a name that is not valid UTF-8 still gives a line; the default
    // handler would throw.
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (_up) Write(line);
    else if (_pending.size() < MaxPendingEvents) _pending.push_back(std::move(line));
}

void ConsoleAnalyticsService::FinishCheck(void* arg) {
    // Owns one reference to the check, handed over by CheckDependencies.
    auto* held = static_cast<std::shared_ptr<PendingCheck>*>(arg);
    std::shared_ptr<PendingCheck> check = std::move(*held);
    delete held;
    if (check->finished) return;
    check->finished = true;
    if (check->done) check->done(engine::AnalyticsDependencyStatus::Available);
}

void ConsoleAnalyticsService::CheckDependencies(DependencyCheckCallback done) {
    _check = std::make_shared<PendingCheck>();
    _check->done = std::move(done);
    // The heap-held reference keeps the check alive even if the service is destroyed before the
    // call comes.
    emscripten_async_call(&ConsoleAnalyticsService::FinishCheck, new std::shared_ptr<PendingCheck>(_check), 0);
}

void ConsoleAnalyticsService::StartDefaultApp() {
    if (_up) return;
    _up = true;
    for (const std::string& line : _pending) Write(line);
    _pending.clear();
}

} // namespace platform
