#pragma once
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/analytics/IAnalyticsService.h"

namespace engine {

// The local analytics sink: <dataDir>/analytics.jsonl, one event a line, appended:
//
//   {"time":"2025-03-14T09:26:53.589Z","name":"player_try_2"}
//
// "time" is the UTC moment the event was logged, ISO 8601 with milliseconds. Events logged before the
// service is up wait in memory (with the time they were logged) and are written, in order, when it
// comes up. The dependency check runs on a worker thread: it makes the data folder if needed and
// tries to open the file for appending.
//
// A file that cannot be written costs the analytics and nothing else: the events are dropped and the
// problem is reported once in the engine's log, from the main thread (the next LogEvent), and kept
// in Problem() (the game exits non-zero for it at the end). Only a regular file is written: a FIFO
// or a device under that name is refused without waiting on it.
class JsonLinesAnalyticsService final : public IAnalyticsService {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    // Events kept while the service is not up yet; beyond this, new ones are dropped.
    static constexpr std::size_t MaxPendingEvents = 4096;

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // `clock` defaults to the system clock.
    explicit JsonLinesAnalyticsService(std::filesystem::path dataDir, Clock clock = {});
    // Waits for a pending dependency check, then closes the file (events still waiting are written
    // if the service can come up).
    ~JsonLinesAnalyticsService() override;
    JsonLinesAnalyticsService(const JsonLinesAnalyticsService&) = delete;
    JsonLinesAnalyticsService& operator=(const JsonLinesAnalyticsService&) = delete;

    void LogEvent(std::string_view name) override;
    void CheckDependencies(DependencyCheckCallback done) override;
    void StartDefaultApp() override;

    // Blocks until the dependency check started last has ended and its callback has returned.
    void WaitForDependencyCheck();
    // Waits for the check, then writes the events still waiting, bringing the service up for them
    // (what the end of a run does, so that Problem() then tells of every event).
    void WritePending();
    bool IsUp() const;
    // What kept events from the file (it cannot be opened, is not a regular file, a write failed);
    // empty while every event has been written.
    std::string Problem() const;
    const std::filesystem::path& Path() const { return _path; }

    // "2025-03-14T09:26:53.589Z"
    static std::string FormatTime(std::chrono::system_clock::time_point time);

private:
    void WriteLine(const std::string& line);  // with _mutex held
    void ReportProblemOnce();                  // main thread, _mutex not held

    const std::filesystem::path _dataDir;
    const std::filesystem::path _path;
    Clock _clock;

    mutable std::mutex _mutex;
    std::FILE* _file = nullptr;
    bool _up = false;
    std::vector<std::string> _pending;
    std::size_t _dropped = 0;
    std::string _problem;   // set by whichever thread ran into it; reported from the main thread
    bool _problemReported = false;

    std::thread _checker;
};

} // namespace engine
