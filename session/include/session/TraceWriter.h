#pragma once
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Quorvane::Session {

// The trace: JSON Lines, one object a line with the frame, the game time and what happened.
// Same seed, same script, same content: the same trace, line for line.
class TraceWriter {
public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Throws std::runtime_error naming the path when the file cannot be written.
    void Open(const std::string& path);
    bool IsOpen() const { return _file != nullptr; }

    void Post(std::string_view type, const nlohmann::ordered_json& fields);
    void StoreInt(std::string_view key, int value);
    void StoreString(std::string_view key, std::string_view value);
    void Analytics(std::string_view name);
    void Ad(std::string_view format, std::string_view event);
    // The app's lifecycle: "pause" (with why: "ad" or "background"); the resume is Resume's.
    void Lifecycle(std::string_view kind, std::string_view reason);
    // The "resume" line, with how long the pause lasted on the session's clock ("paused", rounded
    // to the microsecond): with it a script, whose lines run on that clock, can be timed from a
    // trace, whose times are game time and stand still during the pause.
    void Resume(double pausedSeconds);
    // Called once a frame: what was written reaches the file at least every half second of wall
    // time, so a trace can be followed while the game runs and a killed game leaves nearly all of it.
    void FlushIfDue();
    // Flushes and closes; false when anything written since Open was lost (see Problem).
    bool Close();
    // Why the trace is incomplete (a full disk, /dev/full, an I/O error), or empty.
    const std::string& Problem() const { return _problem; }

private:
    void Fail(const char* what);
    void Write(nlohmann::ordered_json& line);
    nlohmann::ordered_json Head(std::string_view kind) const;
    static double Rounded(double seconds);
    void Flush();
    std::FILE* _file = nullptr;
    bool _unflushed = false;
    std::chrono::steady_clock::time_point _lastFlush{};
    std::string _path;
    std::string _problem;
};

} // namespace Quorvane::Session
