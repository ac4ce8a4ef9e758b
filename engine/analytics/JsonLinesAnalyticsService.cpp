/*
 * Appends analytics events to a file, one JSON object per line. Events wait in memory until
 * StartDefaultApp opens the file; those beyond MaxPendingEvents, or that cannot be written, are
 * counted as dropped. CheckDependencies tries the file on a worker thread and reports the outcome.
 * The mutex guards the pending lines, the file, the drop count and the problem text, of which only
 * the first is kept.
 */
#include "engine/analytics/JsonLinesAnalyticsService.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/os/WritableFile.h"

namespace engine {
namespace {

std::FILE* OpenForAppend(const std::filesystem::path& dataDir, const std::filesystem::path& path,
                         std::string& problem) {
    std::error_code ec;
    // A folder that already exists is not an error, so this can run before each open.
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        problem = fmt::format("cannot create the folder {}: {}", dataDir.string(), ec.message());
        return nullptr;
    }
    // A FIFO there cannot hold the game, and a link another user planted is not written through.
    return WritableFile::OpenStream(path, /*append=*/true, WritableFile::Policy::OwnFile, problem);
}

} // namespace

JsonLinesAnalyticsService::JsonLinesAnalyticsService(std::filesystem::path dataDir, Clock clock)
    : _dataDir(std::move(dataDir)), _path(_dataDir / FileName), _clock(std::move(clock)) {
    // An empty clock means system time; tests can pass their own for fixed timestamps.
    if (!_clock) _clock = [] { return std::chrono::system_clock::now(); };
}

JsonLinesAnalyticsService::~JsonLinesAnalyticsService() {
    // Must run before the lock is taken: it joins the worker, which may itself need the mutex, and
    // then locks the mutex again.
    WritePending();
    std::lock_guard lock(_mutex);
    // Closing can still report a failed write, so its result is checked too.
    if (_file && std::fclose(_file) != 0 && _problem.empty())
        _problem = fmt::format("cannot write to {}: {}", _path.string(), std::strerror(errno));
    _file = nullptr;
}

std::string JsonLinesAnalyticsService::FormatTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto sinceEpoch = time.time_since_epoch();
    // The cast truncates toward zero. For -1500 ms it gives -1 s and -500 ms, which the branch
    // below turns into -2 s and 500 ms: 1969-12-31T23:59:58.500Z.
    auto secs = duration_cast<seconds>(sinceEpoch);
    auto millis = duration_cast<milliseconds>(sinceEpoch - secs).count();
    if (millis < 0) {  // before 1970: floor, not truncate
        millis += 1000;
        secs -= seconds(1);
    }
    const std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm utc{};
    // Fills the local struct rather than a shared static buffer, so threads can format times
    // concurrently.
    gmtime_r(&t, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

void JsonLinesAnalyticsService::LogEvent(std::string_view name) {
    // The ordered type keeps insertion order, so time precedes name on each line.
    nlohmann::ordered_json line;
    line["time"] = FormatTime(_clock());
    line["name"] = std::string(name);
    // A name that is not valid UTF-8 is written with replacement characters rather than lost.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    {
        std::lock_guard lock(_mutex);
        if (_up) {
            WriteLine(text);
        } else if (_pending.size() < MaxPendingEvents) {
            _pending.push_back(std::move(text));
        } else {
            ++_dropped;
        }
    }
    // Called after the lock is released, because it takes the same mutex.
    ReportProblemOnce();
}

void JsonLinesAnalyticsService::CheckDependencies(DependencyCheckCallback done) {
    // Assigning to a std::thread that is still joinable ends the process, so an earlier check is
    // joined first.
    WaitForDependencyCheck();
    _checker = std::thread([this, done = std::move(done)] {
        std::string problem;
        std::FILE* probe = OpenForAppend(_dataDir, _path, problem);
        // The probe only shows whether the file opens; StartDefaultApp opens it again for writing.
        if (probe) {
            std::fclose(probe);
        } else {
            std::lock_guard lock(_mutex);
            if (_problem.empty()) _problem = problem;
        }
        const auto status = probe ? AnalyticsDependencyStatus::Available : AnalyticsDependencyStatus::Unavailable;
        if (!done) return;
        try {
            // Runs on the worker without the mutex, so the callback may call LogEvent or
            // StartDefaultApp. It must not call CheckDependencies or WritePending, which would
            // make the thread join itself.
            done(status);
        } catch (...) {
            // A callback that throws must not take the process down from a worker thread.
            std::lock_guard lock(_mutex);
            if (_problem.empty()) _problem = "the analytics dependency check callback failed";
        }
    });
}

void JsonLinesAnalyticsService::WritePending() {
    // The check's callback may log events or start the service, so it has to finish before the
    // pending lines are examined.
    WaitForDependencyCheck();
    // Whatever was logged should reach the file even if nobody brought the service up.
    bool waiting = false;
    {
        std::lock_guard lock(_mutex);
        waiting = !_pending.empty();
    }
    if (waiting) StartDefaultApp();
}

void JsonLinesAnalyticsService::WaitForDependencyCheck() {
    if (_checker.joinable()) _checker.join();
}

void JsonLinesAnalyticsService::StartDefaultApp() {
    std::lock_guard lock(_mutex);
    if (_up) return;
    // Set before the open and kept if that fails, so there is no second attempt. With 5 lines
    // pending, a failure adds 5 to _dropped, and later events are dropped one by one in WriteLine.
    _up = true;
    std::string problem;
    _file = OpenForAppend(_dataDir, _path, problem);
    if (!_file) {
        if (_problem.empty()) _problem = problem;
        _dropped += _pending.size();
        _pending.clear();
        return;
    }
    // The mutex stays held throughout, so an event logged meanwhile lands after the older pending
    // ones.
    for (const std::string& line : _pending) WriteLine(line);
    _pending.clear();
    _pending.shrink_to_fit();
}

std::string JsonLinesAnalyticsService::Problem() const {
    std::lock_guard lock(_mutex);
    return _problem;
}

bool JsonLinesAnalyticsService::IsUp() const {
    std::lock_guard lock(_mutex);
    return _up;
}

// The caller must hold the mutex. Each line is flushed, so it does not linger in the stream's
// buffer if the process dies.
void JsonLinesAnalyticsService::WriteLine(const std::string& line) {
    if (!_file) {
        ++_dropped;
        return;
    }
    const bool written = std::fwrite(line.data(), 1, line.size(), _file) == line.size() &&
                         std::fputc('\n', _file) != EOF && std::fflush(_file) == 0;
    if (!written) {
        if (_problem.empty()) _problem = fmt::format("cannot write to {}: {}", _path.string(), std::strerror(errno));
        ++_dropped;
    }
}

void JsonLinesAnalyticsService::ReportProblemOnce() {
    std::string message;
    {
        std::lock_guard lock(_mutex);
        if (_problemReported || _problem.empty()) return;
        _problemReported = true;
        // The text is built under the lock but logged after it, so the mutex is not held during
        // logging.
        message = fmt::format("analytics: {}; events are not being recorded", _problem);
    }
    Log::Warning(message);
}

} // namespace engine
