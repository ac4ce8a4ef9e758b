/*
 * Plays a recorded file through a GameSession and tells whether it went the same way. Player reads
 * one line ahead, takes the options from the header, queues what the recorded session received
 * during a frame, and then plays that frame; the store, the clock check's link and the ad observer
 * draw on those queues. A request, reading or ad notification that does not match, or one left
 * over, marks the replay as diverged: it plays on, but Run returns 7. A malformed file ends in a
 * ReplayError, which Run lets through to the caller.
 */
#include "session/SessionReplay.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/ads/LocalAdNetworkOptions.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/os/IUrlOpener.h"
#include "engine/log/PrintableText.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/store/StoreError.h"
#include "game/ads/IClockCheckLink.h"
#include "session/GameSession.h"
#include "ReplayLineReader.h"

namespace Quorvane::Session {
namespace {

// A replay has no player to send to a store page.
class IgnoredUrlOpener final : public engine::IUrlOpener {
public:
    // Says the page was opened, so the game carries on as after a success.
    bool Open(std::string_view) override { return true; }
};

// A write the recorded session's store refused: the how-manyth, why, and what it said.
struct Refusal {
    // Counted from 1 over the whole session, batches and refused attempts included, as
    // WatchedStore numbers them.
    long long write = 0;
    engine::StoreFailure failure = engine::StoreFailure::Other;
    std::string message;
};

// The replay's store: the recorded profile in memory, refusing the writes the recorded session's
// store refused, counted as the recorder counts them.
class RefusingStore final : public engine::IKeyValueStore {
public:
    RefusingStore(engine::MemoryKeyValueStore& inner, std::function<std::optional<Refusal>(long long)> refusal)
        : _inner(inner), _refusal(std::move(refusal)) {}

    bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
    std::optional<int> FindInt(std::string_view key) override { return _inner.FindInt(key); }
    std::optional<std::string> FindString(std::string_view key) override { return _inner.FindString(key); }
    // Write comes first and may throw, so a refused write leaves the profile as it was. The other
    // writes below keep this order.
    void SetInt(std::string_view key, int value) override {
        Write();
        _inner.SetInt(key, value);
    }
    void SetString(std::string_view key, std::string_view value) override {
        Write();
        _inner.SetString(key, value);
    }
    void DeleteKey(std::string_view key) override {
        Write();
        _inner.DeleteKey(key);
    }
    void DeleteAll() override {
        Write();
        _inner.DeleteAll();
    }
    // One count for the whole batch, as in the recorder; counting its entries would shift the
    // number of each later write.
    void WriteBatch(std::span<const engine::StoreWrite> writes) override {
        Write();
        _inner.WriteBatch(writes);
    }

private:
    // The number goes up before the question is asked, so the first write is 1, and a refused one
    // uses up its number.
    void Write() {
        if (std::optional<Refusal> refused = _refusal(++_writes)) throw engine::StoreError(refused->message, refused->failure);
    }

    engine::MemoryKeyValueStore& _inner;
    std::function<std::optional<Refusal>(long long)> _refusal;
    long long _writes = 0;
};

// The argument is filled for Click, with an object's name, and for Key, with a key's name; the
// other two need none.
struct Action {
    enum class Kind { Tap, Click, Key, AdClose } kind = Kind::Tap;
    std::string argument;
};

// Something the recorded session got from outside during a frame, with the line that says so.
template <class T> struct Recorded {
    T value;
    long long line = 0;
};

// The player is also the clock check's link: it hands the game the recorded answers and readings
// in the frames the recorded session got them, and asks no server and no clock of its own.
class Player final : public GameCore::IClockCheckLink {
public:
    // Opens the file, which may throw, but reads nothing yet. The caller's Ending is kept by
    // reference and must outlive the player.
    Player(const std::string& path, const SessionOptions& overrides, const SessionReplay::Ending& ending)
        : _reader(path), _path(path), _ending(ending) {
        // Just these two come from the caller: where to write a trace and where the content lies.
        // The seed, the frame rate, the ads and the servers are the recording's, or the replay
        // would not be the same game.
        _options.tracePath = overrides.tracePath;
        _options.contentDir = overrides.contentDir;
    }

    // The address is compared so that a store installed by someone else since is left alone.
    // Members go after this body has run, so _store is still there for the last writes.
    ~Player() {
        // The game's store holds on to this player and its profile: it goes with them (after a last
        // try of the writes still waiting, which no recording has anything to say about).
        if (_gameStore && engine::PlayerPrefs::IsInstalled() && &engine::PlayerPrefs::Store() == _gameStore)
            engine::PlayerPrefs::Install(nullptr);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The order matters: the header gives the options the session is built with, the profile store
    // must exist before the profile lines are read, and the hooks must be in place before Boot.
    // Returns 7 for a replay that diverged, else the ending's own code, else 4 for a trace that
    // could not be completed, else 0.
    int Run() {
        ReadHeader();
        _store = std::make_unique<engine::MemoryKeyValueStore>();
        auto store = std::make_unique<RefusingStore>(*_store, [this](long long write) { return Refused(write); });
        // Ownership moves to the platform below; this pointer stays behind so that the destructor
        // can recognise the store.
        _gameStore = store.get();
        // What the game takes while it boots (the profile, perhaps the clock) comes before the first frame.
        while (_pending && TakeDuringFrame()) {
        }
        GameSession session(_options);
        _session = &session;
        // A first-version file has none of it: the game plays offline, on the device's time zone.
        if (_version >= 2) session.SetClockCheckLink(this);
        SessionPlatform platform;
        platform.store = std::move(store);
        platform.urlOpener = std::make_unique<IgnoredUrlOpener>();
        // Both hooks are set before Boot, so a notification that comes while booting is heard.
        // What booting leaves in the queues stays for the first frame, and the check after that
        // frame covers it.
        session.SetActionFeed([this] { Feed(); });
        session.SetAdObserver([this](std::string_view format, std::string_view event) { Heard(format, event); });
        session.Boot(std::move(platform));
        long long played = 0;
        bool cutShort = false;
        for (;;) {
            // Tested before a frame is read: with a limit of 3, frames are played at counts 0, 1
            // and 2, and the loop stops at 3. A limit of 0 boots the session and plays none.
            if (_ending.frames && played >= *_ending.frames) {
                cutShort = true;
                break;
            }
            if (!PlayFrame()) break;
            ++played;
        }
        // Cut short by request, the rest of the file is not a promise this session had to keep.
        if (!cutShort && !_expectedAds.empty() && !_diverged)
            Diverged(fmt::format("the recording has {} more ad notification(s)", _expectedAds.size()));
        // Called while the session is still alive, so the caller can look at its final state, and
        // also after a divergence.
        const int endCode = _ending.atEnd ? _ending.atEnd(session) : 0;
        const std::string traceProblem = session.CloseTrace();
        _session = nullptr;
        if (!traceProblem.empty()) std::fprintf(stderr, "quorvane: %s\n", traceProblem.c_str());
        // Divergence outranks the ending's code: what the caller found at the end says little
        // about a game that went another way.
        if (_diverged) return 7;
        if (endCode != 0) return endCode;
        if (!traceProblem.empty()) return 4;
        // A missing end line is worth a warning, not a failure: a session that crashed leaves such
        // a file, and replaying it is still useful.
        if (!_sawEnd && !cutShort)
            engine::Log::Warning(fmt::format("{}: the recording stops without its end line (the session did not finish)", _path));
        return 0;
    }

private:
    // Keeps one line of lookahead. While _pending is true, _verb holds the first word of a line
    // not yet handled and the reader stands just behind that word. _verb is a copy, because the
    // reader's views die with the next line.
    bool ReadLine() {
        _pending = _reader.Next();
        // The limit stops a file without frame lines from growing the queues without end.
        // PlayFrame starts the count again for its frame.
        if (_pending && ++_frameLines > SessionReplay::MaxLinesPerFrame)
            _reader.Fail(fmt::format("one frame holds more than {} lines", SessionReplay::MaxLinesPerFrame));
        if (_pending) _verb.assign(_reader.Word());
        else _verb.clear();
        return _pending;
    }

    void ReadHeader() {
        if (!ReadLine() || _verb != "quorvane-replay") _reader.Fail("not a replay file: it must begin with 'quorvane-replay 2'");
        const int version = _version = _reader.Int("a format version");
        if (version != 1 && version != 2) _reader.Fail("this replay format version is not known; versions 1 and 2 are");
        _reader.End();
        // Version 1 kept nothing of the clock servers: it plays as a session whose check found none.
        if (version == 1) _options.offline = true;
        // The header has no end mark: the first word it does not know breaks out, and that line
        // stays pending for Run. In a version 1 file "offline" and "time-servers" are such words
        // too. The header's lines may come in any order after the first.
        while (ReadLine()) {
            if (_verb == "seed") _options.seed = _reader.Unsigned("a seed");
            else if (_verb == "fps") {
                _options.fps = _reader.Double("a frame rate");
                if (_options.fps < 1 || _options.fps > 1000) _reader.Fail("the frame rate must lie between 1 and 1000");
            } else if (_verb == "ads") {
                _options.adsSettings = _reader.Quoted();
                // Checked here, so that a bad one is named with its line rather than found at boot.
                try {
                    engine::LocalAdNetworkOptions::Parse(_options.adsSettings);
                } catch (const std::invalid_argument& e) {
                    _reader.Fail(e.what());
                }
            }
            else if (_verb == "ads-close-by-themselves") _options.adsCloseByThemselves = _reader.Int("0 or 1") != 0;
            else if (_verb == "offline" && version >= 2) _options.offline = true;
            else if (_verb == "time-servers" && version >= 2) {
                // Read once outside the loop, so a line that names no server fails here.
                _options.timeServers.push_back(_reader.Quoted());
                while (!_reader.AtEnd()) _options.timeServers.push_back(_reader.Quoted());
            } else break;
            _reader.End();
        }
        // The recorder leaves the seed line out when its options have none, and such a file is
        // turned away here.
        if (!_options.seed) _reader.Fail("the header names no seed");
    }

    // Writes straight into _store, past the RefusingStore, so a recorded value does not count as a
    // write of the game. The line is read before its frame is played, so the value is there when
    // the game first asks for the key. Reads the next line itself.
    void Profile() {
        const std::string_view type = _reader.Word();
        const std::string key = _reader.Quoted();
        if (type == "int") _store->SetInt(key, _reader.Int("a whole number"));
        else if (type == "string") _store->SetString(key, _reader.Quoted());
        else _reader.Fail(fmt::format("a profile value is 'int' or 'string', not '{}'", type));
        _reader.End();
        ReadLine();
    }

    // Called for the three pointer verbs alone, so what is neither down nor up is a click.
    engine::PointerEventType PointerType() const {
        if (_verb == "down") return engine::PointerEventType::Down;
        if (_verb == "up") return engine::PointerEventType::Up;
        return engine::PointerEventType::Click;
    }

    // What the session took during a frame: its actions, the ad network's notifications, the
    // profile values it first touched.
    bool TakeDuringFrame() {
        // True means the line was handled and the next one read; false leaves the line as it is
        // for the caller. Run uses it ahead of booting, and PlayFrame uses it both before and
        // after the frame line. The lines fill queues, apart from profile values, which go into
        // the store at once.
        if (_verb == "act") {
            Action a;
            const std::string_view what = _reader.Word();
            if (what == "tap") a.kind = Action::Kind::Tap;
            else if (what == "ad-close") a.kind = Action::Kind::AdClose;
            else if (what == "click" || what == "key") {
                a.kind = what == "click" ? Action::Kind::Click : Action::Kind::Key;
                a.argument = std::string(_reader.Word());
            } else _reader.Fail(fmt::format("unknown action '{}'", what));
            _reader.End();
            _actions.push_back(std::move(a));
        } else if (_verb == "ad") {
            // Joined as "format event", the same shape Heard builds, so the two can be compared as
            // plain text.
            std::string line = std::string(_reader.Word());
            line += ' ';
            line += _reader.Word();
            _reader.End();
            _expectedAds.push_back({std::move(line), _reader.number()});
        } else if (_verb == "profile") {
            Profile();
            return true;
        } else if (_verb == "http-get") {
            const int request = _reader.Int("a request number");
            // Requests are numbered 1, 2, 3 without gaps, as WatchedLink gives them out. Ask
            // counts the same way, which is what lets a ticket find its answer.
            if (request != _recordedRequests + 1) _reader.Fail(fmt::format("expected request number {}", _recordedRequests + 1));
            ++_recordedRequests;
            _expectedRequests.push_back({_reader.Quoted(), _reader.number()});
        } else if (_verb == "http") {
            const int request = _reader.Int("a request number");
            if (request < 1 || request > _recordedRequests) _reader.Fail(fmt::format("no http-get line has asked for request {}", request));
            // emplace reports false for a number already in the set, so a second answer is caught
            // even many frames later.
            if (!_answered.emplace(request).second) _reader.Fail(fmt::format("request {} is already answered", request));
            Answer answer;
            if (_reader.Peek() == "network-error") {
                _reader.Word();
            } else {
                answer.reached = true;
                answer.status = _reader.Long("an HTTP status");
                if (_reader.Peek() == "none") _reader.Word();
                else answer.date = _reader.Quoted();
            }
            _answers[request] = {answer, _reader.number()};
        } else if (_verb == "store-refused") {
            Refusal refusal;
            refusal.write = _reader.LongLong("a write number");
            // The numbers must rise, because Refused looks at the front of the queue alone: after
            // a refusal of write 5, one of write 3 could never be met. _lastRefused starts at 0,
            // so the first number must be at least 1.
            if (refusal.write <= _lastRefused) _reader.Fail(fmt::format("expected a write number after {}", _lastRefused));
            _lastRefused = refusal.write;
            const std::string_view failure = _reader.Word();
            if (failure == "disk-full") refusal.failure = engine::StoreFailure::DiskFull;
            else if (failure == "locked") refusal.failure = engine::StoreFailure::Locked;
            else if (failure != "other") _reader.Fail(fmt::format("a refusal is 'disk-full', 'locked' or 'other', not {}", engine::PrintableText::Quote(failure)));
            refusal.message = _reader.Quoted();
            _refusals.push_back({std::move(refusal), _reader.number()});
        } else if (_verb == "clock") {
            // The readings are queued in file order, and DeviceNow hands them out in that order,
            // one for each call.
            _clocks.push_back({std::chrono::sys_seconds{std::chrono::seconds{_reader.LongLong("seconds since 1970")}}, _reader.number()});
        } else if (_verb == "zone") {
            std::optional<long> offset;
            if (_reader.Peek() == "none") _reader.Word();
            else offset = _reader.Long("an offset from UTC in seconds");
            _zones.push_back({offset, _reader.number()});
        } else {
            return false;
        }
        ReadLine();
        return true;
    }

    // Reads one frame and plays it; false once the file is over.
    bool PlayFrame() {
        engine::Input& input = engine::Input::Main();
        // Opens the session's input frame before any pointer or key line is pushed into it.
        _session->BeginInputFrame();
        // The line already read opens this frame.
        _frameLines = _pending ? 1 : 0;
        while (_pending && _verb != "frame") {
            if (_verb == "end") {
                _reader.End();
                _sawEnd = true;
                if (ReadLine()) _reader.Fail("nothing may follow the end line");
                // Input lines standing between the last frame and the end line are not played, as
                // no frame takes them.
                return false;
            }
            // It has already read the next line, so the shared End and ReadLine at the bottom of
            // the loop must be skipped.
            if (TakeDuringFrame()) continue;
            if (_verb == "size") {
                const int w = _reader.Int("a width"), h = _reader.Int("a height");
                _session->SetCanvasSize(w, h);
            } else if (_verb == "down" || _verb == "up" || _verb == "click") {
                const float x = _reader.Float("an x position"), y = _reader.Float("a y position");
                const int button = _reader.Int("a button");
                if (button < 0 || button > 1) _reader.Fail("a button is 0 or 1");
                input.PushPointer({PointerType(), x, y, button});
            } else if (_verb == "key") {
                const std::string_view name = _reader.Word();
                // A longer name is an error of the file, named with its line, and does not reach
                // the input queue.
                if (name.size() > engine::KeyEvent::MaxNameLength) _reader.Fail("the key name is too long");
                input.PushKey(name);
            } else if (_verb == "background" || _verb == "foreground") {
                _session->SetInBackground(_verb == "background");
            } else {
                _reader.Fail(fmt::format("unknown line '{}'", _verb));
            }
            _reader.End();
            ReadLine();
        }
        // The file stopped before a frame line. What was read for that frame is dropped, and the
        // missing end line is reported by Run.
        if (!_pending) return false;
        const double seconds = _reader.Double("a frame duration in seconds");
        if (seconds < 0) _reader.Fail("a frame duration cannot be negative");
        _reader.End();
        ReadLine();
        // Lines behind the frame line were received while that frame was played, so they are
        // queued before it is played here. With "frame 0.02", "clock 100", "down 5 5 0", the clock
        // reading belongs to this frame; the down stops the loop, stays pending and opens the next
        // one.
        while (_pending && TakeDuringFrame()) {
        }
        _session->Frame(seconds);
        // Whatever the frame did not take (the recorded session took it, this one refused it) is
        // not carried over: each frame gets its own.
        _actions.clear();
        // Must follow the frame, since the queues are filled for the game to empty while it plays.
        CheckOutsideTaken();
        return true;
    }

    // The recorded session asked, looked at an answer, read the clock in this frame: this one must
    // have too, or it went another way.
    void CheckOutsideTaken() {
        // One leftover is enough to name, in a fixed order of kinds. Ad notifications are not
        // looked at here: their queue runs on across frames, and Run checks it at the end.
        if (!_diverged) {
            if (!_expectedRequests.empty())
                Diverged(fmt::format("line {}: the recording asks '{}' here; this session did not", _expectedRequests.front().line,
                                     _expectedRequests.front().value));
            else if (!_answers.empty())
                Diverged(fmt::format("line {}: the recording's session saw the answer to request {} here; this session did not look",
                                     _answers.begin()->second.line, _answers.begin()->first));
            else if (!_clocks.empty())
                Diverged(fmt::format("line {}: the recording's session read the device's clock here; this session did not", _clocks.front().line));
            else if (!_zones.empty())
                Diverged(fmt::format("line {}: the recording's session read the time zone here; this session did not", _zones.front().line));
            else if (!_refusals.empty())
                Diverged(fmt::format("line {}: the recording's store refused the session's write {} here; this session made no such write",
                                     _refusals.front().line, _refusals.front().value.write));
        }
        // Cleared also after a divergence, or old entries would be handed out in a later frame.
        _refusals.clear();
        _expectedRequests.clear();
        _answers.clear();
        _clocks.clear();
        _zones.clear();
    }

    // Nothing is sent. The number returned is the ticket Poll gets, and it matches the file's own
    // numbers as long as the game asks in the recorded order. The timeouts play no part, since
    // answers arrive by frame.
    int Ask(const std::string& url, double, double) override {
        const int request = ++_requests;
        if (_expectedRequests.empty()) {
            Diverged(fmt::format("the session asks '{}' (request {}), which the recording does not have here", url, request));
        } else {
            if (_expectedRequests.front().value != url)
                Diverged(fmt::format("the session asks '{}' where line {} asks '{}'", url, _expectedRequests.front().line,
                                     _expectedRequests.front().value));
            // Taken off even when the address differs, so that one odd request does not put the
            // following ones out of step.
            _expectedRequests.pop_front();
        }
        return request;
    }
    // Nothing means still waiting, as it does on a live link, so an early poll is no divergence.
    // An answer is handed over once, in the frame where the recorded session saw it; one left
    // there is reported by CheckOutsideTaken.
    std::optional<Answer> Poll(int ticket) override {
        const auto found = _answers.find(ticket);
        if (found == _answers.end()) return std::nullopt;
        const Answer answer = found->second.value;
        _answers.erase(found);
        return answer;
    }
    // There is no transfer to stop: an answer appears if the file holds one, and not otherwise.
    void Abandon(int) override {}
    std::chrono::sys_seconds DeviceNow() override {
        if (_clocks.empty()) {
            Diverged("the session reads the device's clock where the recording does not");
            // The start of 1970, just so that the game can go on; the result is already a
            // divergence.
            return {};
        }
        const std::chrono::sys_seconds now = _clocks.front().value;
        _clocks.pop_front();
        return now;
    }
    std::optional<long> UtcOffset(std::chrono::sys_seconds) override {
        if (_zones.empty()) {
            Diverged("the session reads the time zone where the recording does not");
            return std::nullopt;
        }
        const std::optional<long> offset = _zones.front().value;
        _zones.pop_front();
        return offset;
    }

    // The write the recorded store refused, when this is it.
    std::optional<Refusal> Refused(long long write) {
        // The queue is in rising order, so the front is the next refusal due. With writes 3 and 5
        // queued, 1 and 2 pass, 3 is refused, 4 passes, and 5 is refused. A write that is not
        // listed here goes through.
        if (_refusals.empty() || _refusals.front().value.write != write) return std::nullopt;
        Refusal refusal = std::move(_refusals.front().value);
        _refusals.pop_front();
        return refusal;
    }

    // The session calls this through its action feed, which decides the moment within the frame.
    // Actions run in file order, and the list is emptied so that a second call would not repeat
    // them.
    void Feed() {
        for (const Action& a : _actions) {
            switch (a.kind) {
            case Action::Kind::Tap: _session->Tap(); break;
            case Action::Kind::Click: _session->Click(a.argument); break;
            case Action::Kind::Key: _session->Key(a.argument); break;
            case Action::Kind::AdClose: _session->PressAdClose(); break;
            }
        }
        _actions.clear();
    }

    // Notifications are matched in order but not by frame: one that comes a few frames late still
    // passes if its text is next in line. After a divergence nothing more is compared.
    void Heard(std::string_view format, std::string_view event) {
        if (_diverged) return;
        const std::string heard = fmt::format("{} {}", format, event);
        if (_expectedAds.empty()) return Diverged(fmt::format("the session reported 'ad {}', which the recording does not have", heard));
        if (_expectedAds.front().first != heard)
            return Diverged(fmt::format("the session reported 'ad {}' where line {} has 'ad {}'", heard,
                                        _expectedAds.front().second, _expectedAds.front().first));
        _expectedAds.pop_front();
    }

    // The first difference is the one worth knowing, since later ones may just follow from it. It
    // is printed and the flag set; nothing is thrown, so the session plays to its end.
    void Diverged(const std::string& why) {
        if (_diverged) return;
        _diverged = true;
        std::fprintf(stderr, "quorvane: the replay went another way than the recording: %s\n", why.c_str());
    }

    ReplayLineReader _reader;
    std::string _path;
    const SessionReplay::Ending& _ending;
    SessionOptions _options;
    bool _pending = false;
    std::string _verb;
    // Lines read for the frame being played (the profile's before the first frame count as one).
    std::size_t _frameLines = 0;
    // The profile as recorded; the game writes to it through a RefusingStore.
    std::unique_ptr<engine::MemoryKeyValueStore> _store;
    // Not owned: the platform takes the store over, and this is used just to compare addresses.
    engine::IKeyValueStore* _gameStore = nullptr;
    long long _lastRefused = 0;
    std::deque<Recorded<Refusal>> _refusals;
    // Points at a local of Run, and is null before the session is built and after it has ended.
    GameSession* _session = nullptr;
    std::vector<Action> _actions;
    // The text and the line it stands on; entries stay until a notification matches them.
    std::deque<std::pair<std::string, long long>> _expectedAds;
    bool _diverged = false;
    bool _sawEnd = false;
    // The clock check's requests: those the file numbered, those the game made; what the file
    // has for the frame being played.
    int _version = 0;
    int _recordedRequests = 0;
    int _requests = 0;
    // Kept for the whole file, unlike _answers, which is emptied after each frame.
    std::set<int> _answered;
    std::deque<Recorded<std::string>> _expectedRequests;
    std::map<int, Recorded<Answer>> _answers;
    std::deque<Recorded<std::chrono::sys_seconds>> _clocks;
    std::deque<Recorded<std::optional<long>>> _zones;
};

} // namespace

int SessionReplay::Run(const std::string& path, const SessionOptions& overrides, const Ending& ending) {
    // The temporary player lives until Run has returned, then takes the game's store down with it.
    // A file that cannot be opened throws before anything is played.
    return Player(path, overrides, ending).Run();
}

} // namespace Quorvane::Session
