#pragma once
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/store/StoreError.h"
#include "game/ads/IClockCheckLink.h"
#include "session/SessionOptions.h"

namespace engine {
class IKeyValueStore;
class Input;
} // namespace engine

namespace Quorvane::Session {

// Writes a replay file (docs/replay-format.md): what one session received, in order. Lines go
// out as they happen, so a session that crashes leaves its replay up to that moment. Every write
// is checked: the first that fails (a full disk, /dev/full, an I/O error) is said at once and kept
// (Problem), the session plays on, and its front end exits non-zero for it at the end.
class SessionRecorder {
public:
    // Throws std::runtime_error naming the path when the file cannot be written.
    SessionRecorder(const std::string& path, const SessionOptions& options);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The store the game will use, behind a watcher that writes each key's starting value the
    // first time the game touches it.
    std::unique_ptr<engine::IKeyValueStore> WatchStore(std::unique_ptr<engine::IKeyValueStore> store);
    // The clock check's link to the world, behind a watcher that writes each request, each answer
    // (in the frame the game first sees it), each reading of the device's clock and time zone.
    std::unique_ptr<GameCore::IClockCheckLink> WatchLink(GameCore::IClockCheckLink& link);

    // The input the front end queued for a frame, then the frame itself.
    void Frame(double seconds, const engine::Input& input);
    void Lifecycle(bool background);
    // An action handed to the session from outside its input queue (a script, the bot).
    void Action(std::string_view verb, std::string_view argument = {});
    void Ad(std::string_view format, std::string_view event);
    void ProfileInt(std::string_view key, int value);
    void ProfileString(std::string_view key, std::string_view value);
    void HttpGet(int request, std::string_view url);
    void HttpAnswer(int request, const GameCore::IClockCheckLink::Answer& answer);
    // The store refused the session's `write`-th write (counted from 1 over the whole session).
    void StoreRefused(long long write, engine::StoreFailure failure, std::string_view message);
    // The word a replay file gives the failure: "disk-full", "locked" or "other".
    static const char* StoreFailureName(engine::StoreFailure failure);
    void Clock(long long secondsSinceEpoch);
    void Zone(std::optional<long> utcOffset);
    void Flush();
    // Writes the end line and closes the file; false when anything written was lost (see Problem).
    // Without it the file is closed, with its end line, when the recorder goes.
    bool Close();
    // Why the file is incomplete, with its path and the system's reason, or empty.
    const std::string& Problem() const { return _problem; }

private:
    // One line, checked.
    void Put(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Fail(const char* what);
    void FlushChecked();

    std::FILE* _file = nullptr;
    // What the watched store knows of this recorder: null once it is gone.
    std::shared_ptr<SessionRecorder*> _self = std::make_shared<SessionRecorder*>(this);
    std::string _path;
    std::string _problem;
    int _width = -1, _height = -1;
};

} // namespace Quorvane::Session
