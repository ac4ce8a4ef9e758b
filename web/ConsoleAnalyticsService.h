#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/IAnalyticsService.h"

namespace platform {

// Analytics in the browser: each event is a line on the page's console,
//
//   analytics: {"time":"2025-03-14T09:26:53.589Z","name":"player_try_2"}
//
// the same object the desktop writes to its JSON Lines file. Events logged before the service is up
// wait, in order, and go out when it comes up. The console is always there, so the dependency check
// always finds it; its answer comes on a later turn of the page's event loop, as a real check would.
class ConsoleAnalyticsService final : public engine::IAnalyticsService {
public:
    static constexpr std::size_t MaxPendingEvents = 4096;

    ConsoleAnalyticsService();
    // A check still pending ends here, its callback called, so it never outlives the service.
    ~ConsoleAnalyticsService() override;
    ConsoleAnalyticsService(const ConsoleAnalyticsService&) = delete;
    ConsoleAnalyticsService& operator=(const ConsoleAnalyticsService&) = delete;

    void LogEvent(std::string_view name) override;
    void CheckDependencies(DependencyCheckCallback done) override;
    void StartDefaultApp() override;

private:
    struct PendingCheck {
        DependencyCheckCallback done;
        bool finished = false;
    };
    static void FinishCheck(void* check);
    void Write(const std::string& line) const;

    bool _up = false;
    std::vector<std::string> _pending;
    std::shared_ptr<PendingCheck> _check;
};

} // namespace platform
