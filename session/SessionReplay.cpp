#include "session/SessionReplay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <optional>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/os/IUrlOpener.h"
#include "engine/store/MemoryKeyValueStore.h"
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

class Player {
public:
    Player(const std::string& path, const SessionOptions& overrides) : _reader(path), _path(path) {
        _options.tracePath = overrides.tracePath;
        _options.contentDir = overrides.contentDir;
        // What the clock servers said is not in the file: a replay asks none.
        _options.offline = true;
    }

    int Run() {
        ReadHeader();
        auto store = std::make_unique<engine::MemoryKeyValueStore>();
        _store = store.get();
        // The profile the game reads while it boots comes before the first frame.
        while (_pending && _verb == "profile") Profile();
        GameSession session(_options);
        _session = &session;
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
        if (!ReadLine() || _verb != "quorvane-replay") _reader.Fail("not a replay file: it must begin with 'quorvane-replay 1'");
        if (_reader.Number<int>("a format version") != 1) _reader.Fail("this replay format version is not known; version 1 is");
        _reader.End();
        while (ReadLine()) {
            if (_verb == "seed") _options.seed = _reader.Number<std::uint32_t>("a seed");
            else if (_verb == "fps") {
                _options.fps = _reader.Number<double>("a frame rate");
                if (_options.fps < 1 || _options.fps > 1000) _reader.Fail("the frame rate must lie between 1 and 1000");
            } else if (_verb == "ads") _options.adsSettings = _reader.Quoted();
            else if (_verb == "ads-close-by-themselves") _options.adsCloseByThemselves = _reader.Number<int>("0 or 1") != 0;
            else break;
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
        } else {
            return false;
        }
        ReadLine();
        return true;
    }

    // Reads one frame and plays it; false once the file is over.
    bool PlayFrame() {
        engine::Input& input = engine::Input::Main();
        input.BeginFrame();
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
                input.SetCanvasSize(w, h);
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
        return true;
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
};

} // namespace

int SessionReplay::Run(const std::string& path, const SessionOptions& overrides) { return Player(path, overrides).Run(); }

} // namespace Quorvane::Session
