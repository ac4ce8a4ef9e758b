#include "session/SessionReplay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/os/IUrlOpener.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/ads/IClockCheckLink.h"
#include "session/GameSession.h"

namespace Quorvane::Session {
namespace {

// A replay has no player to send to a store page.
class IgnoredUrlOpener final : public engine::IUrlOpener {
public:
    bool Open(std::string_view) override { return true; }
};

// One line of the file, cut into words; a word that starts with a quote is a JSON string.
class LineReader {
public:
    explicit LineReader(const std::string& path) : _path(path), _in(path, std::ios::binary) {
        if (!_in) throw ReplayError(fmt::format("{}: cannot open the replay file", path));
    }

    // The next line that is not blank or a comment; false at the end of the file.
    bool Next() {
        while (std::getline(_in, _line)) {
            ++_number;
            if (!_line.empty() && _line.back() == '\r') _line.pop_back();
            _rest = _line;
            SkipSpace();
            if (_rest.empty() || _rest.front() == '#') continue;
            return true;
        }
        _line.clear();
        _rest = {};
        return false;
    }

    [[noreturn]] void Fail(std::string_view why) const { throw ReplayError(fmt::format("{}:{}: {}", _path, _number, why)); }

    std::string_view Word() {
        SkipSpace();
        if (_rest.empty()) Fail("the line ends too soon");
        const std::size_t end = _rest.find_first_of(" \t");
        std::string_view word = _rest.substr(0, end);
        _rest = end == std::string_view::npos ? std::string_view{} : _rest.substr(end);
        return word;
    }
    std::string Quoted() {
        SkipSpace();
        if (_rest.empty() || _rest.front() != '"') Fail("expected a quoted text");
        // The closing quote: the first one not escaped.
        std::size_t i = 1;
        for (; i < _rest.size(); ++i) {
            if (_rest[i] == '\\') ++i;
            else if (_rest[i] == '"') break;
        }
        if (i >= _rest.size()) Fail("a quoted text has no closing quote");
        const std::string_view text = _rest.substr(0, i + 1);
        _rest.remove_prefix(i + 1);
        const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        if (!value.is_string()) Fail(fmt::format("{} is not a valid quoted text", text));
        return value.get<std::string>();
    }
    template <class T> T Number(std::string_view what) {
        const std::string_view word = Word();
        T value{};
        auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || ptr != word.data() + word.size()) Fail(fmt::format("expected {}, found '{}'", what, word));
        if constexpr (std::is_floating_point_v<T>)
            if (!std::isfinite(value)) Fail(fmt::format("expected {}, found '{}'", what, word));
        return value;
    }
    // The next word, left to be read; empty at the end of the line.
    std::string_view Peek() {
        SkipSpace();
        return _rest.substr(0, _rest.find_first_of(" \t"));
    }
    bool AtEnd() {
        SkipSpace();
        return _rest.empty();
    }
    void End() {
        SkipSpace();
        if (!_rest.empty()) Fail(fmt::format("unexpected text '{}'", _rest));
    }
    int number() const { return _number; }

private:
    void SkipSpace() {
        while (!_rest.empty() && (_rest.front() == ' ' || _rest.front() == '\t')) _rest.remove_prefix(1);
    }

    std::string _path;
    std::ifstream _in;
    std::string _line;
    std::string_view _rest;
    int _number = 0;
};

struct Action {
    enum class Kind { Tap, Click, Key, AdClose } kind = Kind::Tap;
    std::string argument;
};

// Something the recorded session got from outside during a frame, with the line that says so.
template <class T> struct Recorded {
    T value;
    int line = 0;
};

// The player is also the clock check's link: it hands the game the recorded answers and readings
// in the frames the recorded session got them, and asks no server and no clock of its own.
class Player final : public GameCore::IClockCheckLink {
public:
    Player(const std::string& path, const SessionOptions& overrides) : _reader(path), _path(path) {
        _options.tracePath = overrides.tracePath;
        _options.contentDir = overrides.contentDir;
    }

    int Run() {
        ReadHeader();
        auto store = std::make_unique<engine::MemoryKeyValueStore>();
        _store = store.get();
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
        session.SetActionFeed([this] { Feed(); });
        session.SetAdObserver([this](std::string_view format, std::string_view event) { Heard(format, event); });
        session.Boot(std::move(platform));
        bool ended = false;
        while (!ended) ended = !PlayFrame();
        if (!_expectedAds.empty() && !_diverged) Diverged(fmt::format("the recording has {} more ad notification(s)", _expectedAds.size()));
        _session = nullptr;
        if (_diverged) return 7;
        if (!_sawEnd) engine::Log::Warning(fmt::format("{}: the recording stops without its end line (the session did not finish)", _path));
        return 0;
    }

private:
    bool ReadLine() {
        _pending = _reader.Next();
        _verb = _pending ? std::string(_reader.Word()) : std::string();
        return _pending;
    }

    void ReadHeader() {
        if (!ReadLine() || _verb != "quorvane-replay") _reader.Fail("not a replay file: it must begin with 'quorvane-replay 2'");
        const int version = _version = _reader.Number<int>("a format version");
        if (version != 1 && version != 2) _reader.Fail("this replay format version is not known; versions 1 and 2 are");
        _reader.End();
        // Version 1 kept nothing of the clock servers: it plays as a session whose check found none.
        if (version == 1) _options.offline = true;
        while (ReadLine()) {
            if (_verb == "seed") _options.seed = _reader.Number<std::uint32_t>("a seed");
            else if (_verb == "fps") {
                _options.fps = _reader.Number<double>("a frame rate");
                if (_options.fps < 1 || _options.fps > 1000) _reader.Fail("the frame rate must lie between 1 and 1000");
            } else if (_verb == "ads") _options.adsSettings = _reader.Quoted();
            else if (_verb == "ads-close-by-themselves") _options.adsCloseByThemselves = _reader.Number<int>("0 or 1") != 0;
            else if (_verb == "offline" && version >= 2) _options.offline = true;
            else if (_verb == "time-servers" && version >= 2) {
                _options.timeServers.push_back(_reader.Quoted());
                while (!_reader.AtEnd()) _options.timeServers.push_back(_reader.Quoted());
            } else break;
            _reader.End();
        }
        if (!_options.seed) _reader.Fail("the header names no seed");
    }

    void Profile() {
        const std::string_view type = _reader.Word();
        const std::string key = _reader.Quoted();
        if (type == "int") _store->SetInt(key, _reader.Number<int>("a whole number"));
        else if (type == "string") _store->SetString(key, _reader.Quoted());
        else _reader.Fail(fmt::format("a profile value is 'int' or 'string', not '{}'", type));
        _reader.End();
        ReadLine();
    }

    engine::PointerEventType PointerType() const {
        if (_verb == "down") return engine::PointerEventType::Down;
        if (_verb == "up") return engine::PointerEventType::Up;
        return engine::PointerEventType::Click;
    }

    // What the session took during a frame: its actions, the ad network's notifications, the
    // profile values it first touched.
    bool TakeDuringFrame() {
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
            std::string line = std::string(_reader.Word());
            line += ' ';
            line += _reader.Word();
            _reader.End();
            _expectedAds.push_back({std::move(line), _reader.number()});
        } else if (_verb == "profile") {
            Profile();
            return true;
        } else if (_verb == "http-get") {
            const int request = _reader.Number<int>("a request number");
            if (request != _recordedRequests + 1) _reader.Fail(fmt::format("expected request number {}", _recordedRequests + 1));
            ++_recordedRequests;
            _expectedRequests.push_back({_reader.Quoted(), _reader.number()});
        } else if (_verb == "http") {
            const int request = _reader.Number<int>("a request number");
            if (request < 1 || request > _recordedRequests) _reader.Fail(fmt::format("no http-get line has asked for request {}", request));
            if (!_answered.emplace(request).second) _reader.Fail(fmt::format("request {} is already answered", request));
            Answer answer;
            if (_reader.Peek() == "network-error") {
                _reader.Word();
            } else {
                answer.reached = true;
                answer.status = _reader.Number<long>("an HTTP status");
                if (_reader.Peek() == "none") _reader.Word();
                else answer.date = _reader.Quoted();
            }
            _answers[request] = {answer, _reader.number()};
        } else if (_verb == "clock") {
            _clocks.push_back({std::chrono::sys_seconds{std::chrono::seconds{_reader.Number<long long>("seconds since 1970")}}, _reader.number()});
        } else if (_verb == "zone") {
            std::optional<long> offset;
            if (_reader.Peek() == "none") _reader.Word();
            else offset = _reader.Number<long>("an offset from UTC in seconds");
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
        _session->BeginInputFrame();
        while (_pending && _verb != "frame") {
            if (_verb == "end") {
                _reader.End();
                _sawEnd = true;
                if (ReadLine()) _reader.Fail("nothing may follow the end line");
                return false;
            }
            if (TakeDuringFrame()) continue;
            if (_verb == "size") {
                const int w = _reader.Number<int>("a width"), h = _reader.Number<int>("a height");
                _session->SetCanvasSize(w, h);
            } else if (_verb == "down" || _verb == "up" || _verb == "click") {
                const float x = _reader.Number<float>("an x position"), y = _reader.Number<float>("a y position");
                const int button = _reader.Number<int>("a button");
                if (button < 0 || button > 1) _reader.Fail("a button is 0 or 1");
                input.PushPointer({PointerType(), x, y, button});
            } else if (_verb == "key") {
                const std::string_view name = _reader.Word();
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
        if (!_pending) return false;
        const double seconds = _reader.Number<double>("a frame duration in seconds");
        if (seconds < 0) _reader.Fail("a frame duration cannot be negative");
        _reader.End();
        ReadLine();
        while (_pending && TakeDuringFrame()) {
        }
        _session->Frame(seconds);
        // Whatever the frame did not take (the recorded session took it, this one refused it) is
        // not carried over: each frame gets its own.
        _actions.clear();
        CheckOutsideTaken();
        return true;
    }

    // The recorded session asked, looked at an answer, read the clock in this frame: this one must
    // have too, or it went another way.
    void CheckOutsideTaken() {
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
        }
        _expectedRequests.clear();
        _answers.clear();
        _clocks.clear();
        _zones.clear();
    }

    int Ask(const std::string& url, double, double) override {
        const int request = ++_requests;
        if (_expectedRequests.empty()) {
            Diverged(fmt::format("the session asks '{}' (request {}), which the recording does not have here", url, request));
        } else {
            if (_expectedRequests.front().value != url)
                Diverged(fmt::format("the session asks '{}' where line {} asks '{}'", url, _expectedRequests.front().line,
                                     _expectedRequests.front().value));
            _expectedRequests.pop_front();
        }
        return request;
    }
    std::optional<Answer> Poll(int ticket) override {
        const auto found = _answers.find(ticket);
        if (found == _answers.end()) return std::nullopt;
        const Answer answer = found->second.value;
        _answers.erase(found);
        return answer;
    }
    void Abandon(int) override {}
    std::chrono::sys_seconds DeviceNow() override {
        if (_clocks.empty()) {
            Diverged("the session reads the device's clock where the recording does not");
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

    void Heard(std::string_view format, std::string_view event) {
        if (_diverged) return;
        const std::string heard = fmt::format("{} {}", format, event);
        if (_expectedAds.empty()) return Diverged(fmt::format("the session reported 'ad {}', which the recording does not have", heard));
        if (_expectedAds.front().first != heard)
            return Diverged(fmt::format("the session reported 'ad {}' where line {} has 'ad {}'", heard,
                                        _expectedAds.front().second, _expectedAds.front().first));
        _expectedAds.pop_front();
    }

    void Diverged(const std::string& why) {
        if (_diverged) return;
        _diverged = true;
        std::fprintf(stderr, "quorvane: the replay went another way than the recording: %s\n", why.c_str());
    }

    LineReader _reader;
    std::string _path;
    SessionOptions _options;
    bool _pending = false;
    std::string _verb;
    engine::MemoryKeyValueStore* _store = nullptr;
    GameSession* _session = nullptr;
    std::vector<Action> _actions;
    std::deque<std::pair<std::string, int>> _expectedAds;
    bool _diverged = false;
    bool _sawEnd = false;
    // The clock check's requests: those the file numbered, those the game made; what the file
    // has for the frame being played.
    int _version = 0;
    int _recordedRequests = 0;
    int _requests = 0;
    std::set<int> _answered;
    std::deque<Recorded<std::string>> _expectedRequests;
    std::map<int, Recorded<Answer>> _answers;
    std::deque<Recorded<std::chrono::sys_seconds>> _clocks;
    std::deque<Recorded<std::optional<long>>> _zones;
};

} // namespace

int SessionReplay::Run(const std::string& path, const SessionOptions& overrides) { return Player(path, overrides).Run(); }

} // namespace Quorvane::Session
