/*
 * Writes what a session receives as lines of text that SessionReplay can play back. The watchers
 * returned by WatchStore and WatchLink sit between the game and the real store and link: they pass
 * the calls on and report back here, and the lines go out through Put. Frame has to be called
 * before the session plays that frame, since the replay takes lines after a "frame" line as things
 * that happened during it. A failed write is kept in _problem while the session goes on.
 */
#include "SessionRecorder.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <stdexcept>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/os/WritableFile.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"

namespace Quorvane::Session {
namespace {

// JSON escapes quotes and line breaks, so any text stays on one line and ReplayLineReader::Quoted
// can read it back. Bytes that are not valid UTF-8 become the replacement character, where dump
// would otherwise throw in the middle of a session.
std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* PointerVerb(engine::PointerEventType type) {
    switch (type) {
    case engine::PointerEventType::Down: return "down";
    case engine::PointerEventType::Up: return "up";
    case engine::PointerEventType::Click: return "click";
    }
    return "click";
}

// The player's store as it was before the session: each key's value is written down the first
// time the session reads or writes it, which is all a replay needs to start from the same profile.
// The store may outlive the recorder (the last try of waiting writes comes when the store is
// removed): from then on it only passes things on.
class WatchedStore final : public engine::IKeyValueStore {
public:
    // The recorder is reached through a shared slot rather than directly: the slot lives as long
    // as either side, and the recorder's destructor sets it to null.
    WatchedStore(std::unique_ptr<engine::IKeyValueStore> inner, std::shared_ptr<SessionRecorder*> recorder)
        : _inner(std::move(inner)), _recorder(std::move(recorder)) {}

    bool HasKey(std::string_view key) override {
        Touch(key);
        return _inner->HasKey(key);
    }
    std::optional<int> FindInt(std::string_view key) override {
        Touch(key);
        return _inner->FindInt(key);
    }
    std::optional<std::string> FindString(std::string_view key) override {
        Touch(key);
        return _inner->FindString(key);
    }
    // Touch must come before the write, or the new value would be recorded as the starting one.
    // The other writes keep the same order.
    void SetInt(std::string_view key, int value) override {
        Touch(key);
        Write([&] { _inner->SetInt(key, value); });
    }
    void SetString(std::string_view key, std::string_view value) override {
        Touch(key);
        Write([&] { _inner->SetString(key, value); });
    }
    void DeleteKey(std::string_view key) override {
        Touch(key);
        Write([&] { _inner->DeleteKey(key); });
    }
    void DeleteAll() override {
        // Every key the session has not touched yet starts absent from now on; a replay starts
        // from an empty store for those anyway.
        Write([&] { _inner->DeleteAll(); });
    }
    // Passed on whole: the store on disk makes a batch in one transaction, all of it or none.
    void WriteBatch(std::span<const engine::StoreWrite> writes) override {
        // The starting values are read before any entry of the batch is applied. The batch then
        // counts as one write, however many entries it has, and RefusingStore counts it the same
        // way.
        for (const engine::StoreWrite& write : writes)
            if (write.kind != engine::StoreWrite::Kind::DeleteAll) Touch(write.key);
        Write([&] { _inner->WriteBatch(writes); });
    }

private:
    void Touch(std::string_view key) {
        if (_seen.find(key) != _seen.end()) return;
        _seen.emplace(key);
        if (!*_recorder) return;
        // A key found as neither int nor string gets no line: the replay's store starts empty, so
        // the key is absent there too.
        if (auto i = _inner->FindInt(key)) (*_recorder)->ProfileInt(key, *i);
        else if (auto s = _inner->FindString(key)) (*_recorder)->ProfileString(key, *s);
    }

    // Every write the game asks of the store is counted, so a replay can refuse the same ones.
    template <class F> void Write(F&& write) {
        // Refused attempts count as well. If write 3 is refused and the game tries again, that try
        // is write 4, the same number the replay's store will reach.
        const long long attempt = ++_writes;
        try {
            write();
        } catch (const engine::StoreError& error) {
            // The refusal is noted and then thrown on, so the game sees the same error as without
            // a recorder.
            if (*_recorder) (*_recorder)->StoreRefused(attempt, error.failure(), error.what());
            throw;
        }
    }

    std::unique_ptr<engine::IKeyValueStore> _inner;
    std::shared_ptr<SessionRecorder*> _recorder;
    std::set<std::string, std::less<>> _seen;
    long long _writes = 0;
};

// The clock check's link as it is, with what the game gets through it written down as it gets it.
class WatchedLink final : public GameCore::IClockCheckLink {
public:
    WatchedLink(GameCore::IClockCheckLink& link, SessionRecorder& recorder) : _link(link), _recorder(recorder) {}

    int Ask(const std::string& url, double connectTimeout, double requestTimeout) override {
        // Numbered in the order asked, which a replay of the same game repeats.
        const int request = static_cast<int>(_inner.size()) + 1;
        // The game gets a number of ours, and this list leads back to the link's own ticket. The
        // first request finds the list empty, becomes number 1 and sits at index 0.
        _inner.push_back(_link.Ask(url, connectTimeout, requestTimeout));
        _recorder.HttpGet(request, url);
        return request;
    }
    std::optional<Answer> Poll(int ticket) override {
        if (ticket < 1 || ticket > static_cast<int>(_inner.size())) return std::nullopt;
        std::optional<Answer> answer = _link.Poll(_inner[static_cast<std::size_t>(ticket - 1)]);
        // Polls that bring nothing leave no line. The one that brings the answer does, which
        // places the answer in the frame where the game saw it.
        if (answer) _recorder.HttpAnswer(ticket, *answer);
        return answer;
    }
    void Abandon(int ticket) override {
        if (ticket >= 1 && ticket <= static_cast<int>(_inner.size())) _link.Abandon(_inner[static_cast<std::size_t>(ticket - 1)]);
    }
    std::chrono::sys_seconds DeviceNow() override {
        const std::chrono::sys_seconds now = _link.DeviceNow();
        _recorder.Clock(now.time_since_epoch().count());
        return now;
    }
    std::optional<long> UtcOffset(std::chrono::sys_seconds moment) override {
        const std::optional<long> offset = _link.UtcOffset(moment);
        _recorder.Zone(offset);
        return offset;
    }

private:
    GameCore::IClockCheckLink& _link;
    SessionRecorder& _recorder;
    std::vector<int> _inner;  // the inner link's ticket of each request, by its number
};

} // namespace

// Throws when the file cannot be opened. Then writes the header, which the replay reads before it
// builds its session: the options that shape the game, with the format line first because the
// reader insists on it.
SessionRecorder::SessionRecorder(const std::string& path, const SessionOptions& options) : _path(path) {
    std::string problem;
    _file = engine::WritableFile::OpenStream(path, /*append=*/false, engine::WritableFile::Policy::NamedByPlayer, problem);
    if (!_file) throw std::runtime_error("cannot write the replay file '" + path + "': " + problem);
    Put("quorvane-replay 2\n");
    // The reader turns away a header without a seed, so a recording meant to be played back needs
    // options.seed set.
    if (options.seed) Put("seed %u\n", *options.seed);
    // 17 significant digits bring a double back bit for bit: 0.1 goes out as 0.10000000000000001.
    Put("fps %.17g\n", options.fps);
    Put("ads %s\n", Quoted(options.adsSettings).c_str());
    Put("ads-close-by-themselves %d\n", options.adsCloseByThemselves ? 1 : 0);
    // Offline wins over a list of servers. With neither, no line is written, and the replay keeps
    // the defaults of its options.
    if (options.offline) {
        Put("offline\n");
    } else if (!options.timeServers.empty()) {
        Put("time-servers");
        for (const std::string& server : options.timeServers) Put(" %s", Quoted(server).c_str());
        Put("\n");
    }
    FlushChecked();
}

// The slot is cleared first, so a store that outlives the recorder finds null there and stops
// reporting.
SessionRecorder::~SessionRecorder() {
    *_self = nullptr;
    Close();
}

// May be called again: with _file null nothing more is written, and the result still tells whether
// any earlier write failed. The destructor relies on this after a front end has closed the file
// itself.
bool SessionRecorder::Close() {
    if (_file) {
        Put("end\n");
        if (std::fflush(_file) != 0) Fail("write");
        // Closing can bring out an error that the earlier writes did not, so its result counts
        // too.
        if (std::fclose(_file) != 0) Fail("close");
        _file = nullptr;
    }
    return _problem.empty();
}

// Must be called straight after the call that failed, because it reads errno. The first problem is
// kept and later ones are dropped, so one full disk does not fill the log.
void SessionRecorder::Fail(const char* what) {
    if (!_problem.empty()) return;
    _problem = std::string("cannot ") + what + " the replay file '" + _path + "': " + std::strerror(errno);
    // Said at once, while the session goes on; the front end exits non-zero for it at the end.
    engine::Log::Error(_problem);
}

void SessionRecorder::Put(const char* format, ...) {
    if (!_file) return;
    std::va_list args;
    va_start(args, format);
    // Success here may mean no more than that the text reached the stream's buffer; a full disk
    // can show up later, in FlushChecked or Close.
    const int written = std::vfprintf(_file, format, args);
    va_end(args);
    if (written < 0) Fail("write");
}

void SessionRecorder::FlushChecked() {
    if (_file && std::fflush(_file) != 0) Fail("write");
}

std::unique_ptr<engine::IKeyValueStore> SessionRecorder::WatchStore(std::unique_ptr<engine::IKeyValueStore> store) {
    return std::make_unique<WatchedStore>(std::move(store), _self);
}

// The watcher keeps plain references to the link and to this recorder, so both must outlive it,
// unlike the watched store.
std::unique_ptr<GameCore::IClockCheckLink> SessionRecorder::WatchLink(GameCore::IClockCheckLink& link) {
    return std::make_unique<WatchedLink>(link, *this);
}

// The size goes out when it changes; _width and _height start at -1, so the first frame writes it.
// It comes before the pointer events because their positions are on that canvas. Pointer events
// are written ahead of keys, so the order between the two kinds within a frame is not kept.
void SessionRecorder::Frame(double seconds, const engine::Input& input) {
    if (input.canvasWidth() != _width || input.canvasHeight() != _height) {
        _width = input.canvasWidth();
        _height = input.canvasHeight();
        Put("size %d %d\n", _width, _height);
    }
    for (const engine::PointerEvent& e : input.pointerEvents())
        Put("%s %.9g %.9g %d\n", PointerVerb(e.type), static_cast<double>(e.x), static_cast<double>(e.y), e.button);
    for (const engine::KeyEvent& key : input.keyEvents()) {
        // The name is a view and need not end in a null, so its length goes with it to printf.
        const std::string_view name = key.name();
        Put("key %.*s\n", static_cast<int>(name.size()), name.data());
    }
    Put("frame %.17g\n", seconds);
}

void SessionRecorder::Flush() { FlushChecked(); }

// A process in the background may be killed without notice, so the line is pushed out at once.
void SessionRecorder::Lifecycle(bool background) {
    Put("%s\n", background ? "background" : "foreground");
    FlushChecked();
}

// Both parts are written bare and read back as single words, so neither may hold a space: "click"
// with "PlayButton" gives "act click PlayButton".
void SessionRecorder::Action(std::string_view verb, std::string_view argument) {
    if (argument.empty()) Put("act %.*s\n", static_cast<int>(verb.size()), verb.data());
    else
        Put("act %.*s %.*s\n", static_cast<int>(verb.size()), verb.data(), static_cast<int>(argument.size()),
                     argument.data());
}

// The replay joins these two words with a space and compares them with what its own session
// reports, so their spelling is part of the file format.
void SessionRecorder::Ad(std::string_view format, std::string_view event) {
    Put("ad %.*s %.*s\n", static_cast<int>(format.size()), format.data(), static_cast<int>(event.size()),
                 event.data());
    FlushChecked();
}

void SessionRecorder::ProfileInt(std::string_view key, int value) {
    Put("profile int %s %d\n", Quoted(key).c_str(), value);
}

void SessionRecorder::ProfileString(std::string_view key, std::string_view value) {
    Put("profile string %s %s\n", Quoted(key).c_str(), Quoted(value).c_str());
}

void SessionRecorder::HttpGet(int request, std::string_view url) {
    Put("http-get %d %s\n", request, Quoted(url).c_str());
    FlushChecked();
}

// A date is quoted and a missing one is the bare word none, so the reader can tell them apart by
// the first character. The temporary string behind c_str lives until Put returns.
void SessionRecorder::HttpAnswer(int request, const GameCore::IClockCheckLink::Answer& answer) {
    if (!answer.reached) Put("http %d network-error\n", request);
    else
        Put("http %d %ld %s\n", request, answer.status, answer.date ? Quoted(*answer.date).c_str() : "none");
    FlushChecked();
}

void SessionRecorder::StoreRefused(long long write, engine::StoreFailure failure, std::string_view message) {
    Put("store-refused %lld %s %s\n", write, StoreFailureName(failure), Quoted(message).c_str());
    FlushChecked();
}

// SessionReplay turns these words back into the enum, so a new one has to be added there as well.
// A value outside the cases comes out as "other".
const char* SessionRecorder::StoreFailureName(engine::StoreFailure failure) {
    switch (failure) {
    case engine::StoreFailure::DiskFull: return "disk-full";
    case engine::StoreFailure::Locked: return "locked";
    case engine::StoreFailure::Other: break;
    }
    return "other";
}

void SessionRecorder::Clock(long long secondsSinceEpoch) { Put("clock %lld\n", secondsSinceEpoch); }

// An unknown offset is recorded too, since the replay expects a line for each time the game asks.
void SessionRecorder::Zone(std::optional<long> utcOffset) {
    if (utcOffset) Put("zone %ld\n", *utcOffset);
    else Put("zone none\n");
}

} // namespace Quorvane::Session
