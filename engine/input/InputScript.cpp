#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/log/PrintableText.h"

namespace engine {
namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
std::string_view NextWord(std::string_view& s) {
    s = Trim(s);
    std::size_t end = s.find_first_of(" \t");
    std::string_view word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    return word;
}

struct ParsedLine {
    double seconds = 0;
    ScriptActionKind kind = ScriptActionKind::Tap;
    std::string_view argument;  // a view into the line
};

InputScriptError LineError(std::string_view sourceName, long long lineNo, std::string_view why) {
    return InputScriptError(fmt::format("{}:{}: {}", sourceName, lineNo, why));
}

// False for a blank line or a comment; a bad line throws, naming it.
bool ParseLine(std::string_view line, long long lineNo, std::string_view sourceName, ParsedLine& out) {
    line = Trim(line);
    if (line.empty() || line.front() == '#') return false;
    auto fail = [&](std::string_view why) { return LineError(sourceName, lineNo, why); };
    std::string_view timeWord = NextWord(line);
    double seconds = 0;
    auto [ptr, ec] = std::from_chars(timeWord.data(), timeWord.data() + timeWord.size(), seconds);
    if (ec != std::errc() || ptr != timeWord.data() + timeWord.size() || !std::isfinite(seconds) || seconds < 0)
        throw fail(fmt::format("expected a time in seconds, found {}", PrintableText::Quote(timeWord)));
    if (seconds > InputScript::MaxSeconds)
        throw fail(fmt::format("{} is later than a script may reach ({:g} s)", PrintableText::Quote(timeWord), InputScript::MaxSeconds));
    std::string_view verb = NextWord(line);
    out.seconds = seconds;
    out.argument = {};
    if (verb == "tap") out.kind = ScriptActionKind::Tap;
    else if (verb == "ad-close") out.kind = ScriptActionKind::AdClose;
    else if (verb == "click" || verb == "key") {
        out.kind = verb == "click" ? ScriptActionKind::Click : ScriptActionKind::Key;
        out.argument = NextWord(line);
        if (out.argument.empty()) throw fail(fmt::format("{} needs a name", PrintableText::Quote(verb)));
    } else if (verb.empty()) {
        throw fail("missing action (tap, click, key or ad-close)");
    } else {
        throw fail(fmt::format("unknown action {}", PrintableText::Quote(verb)));
    }
    if (!Trim(line).empty()) throw fail(fmt::format("unexpected text {}", PrintableText::Quote(Trim(line))));
    return true;
}

bool Named(ScriptActionKind kind) { return kind == ScriptActionKind::Click || kind == ScriptActionKind::Key; }

// Lines of an open file, a chunk at a time into one buffer that is kept (widened only for a line
// longer than it), so reading a whole script asks for no memory once the buffer is made.
class LineReader {
public:
    LineReader(int fd, std::size_t chunkBytes, std::string shown) : _fd(fd), _shown(std::move(shown)) {
        _buffer.resize(std::max<std::size_t>(chunkBytes, 1));
    }
    ~LineReader() {
        if (_fd >= 0) ::close(_fd);
    }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its newline, good until the next call; false at the end.
    bool Next(std::string_view& line) {
        while (true) {
            const char* begin = _buffer.data() + _begin;
            if (const void* nl = std::memchr(begin, '\n', _end - _begin)) {
                const std::size_t length = static_cast<const char*>(nl) - begin;
                line = {begin, length};
                _begin += length + 1;
                ++_line;
                return true;
            }
            if (!Fill()) {
                // A file cut short since it was checked ends at its last whole line.
                if (_begin == _end || _cut) return false;
                line = {_buffer.data() + _begin, _end - _begin};
                _begin = _end;
                ++_line;
                return true;
            }
        }
    }
    long long lineNumber() const { return _line; }
    std::uint64_t bytesRead() const { return _read; }
    const std::string& shown() const { return _shown; }

    // Back to the start, reading at most `bytes` this time: what was checked, should the file grow.
    void Rewind(std::uint64_t bytes) {
        if (::lseek(_fd, 0, SEEK_SET) != 0) throw Failure("cannot read the input script", errno);
        _begin = _end = 0;
        _read = 0;
        _line = 0;
        _limit = bytes;
        _cut = false;
    }

private:
    InputScriptError Failure(std::string_view what, int error) const {
        return InputScriptError(fmt::format("{}: {}: {}", _shown, what, std::strerror(error)));
    }
    // Reads more after what is left of the buffer; false at the end of the file.
    bool Fill() {
        if (_read >= _limit) return false;
        if (_begin > 0) {
            std::memmove(_buffer.data(), _buffer.data() + _begin, _end - _begin);
            _end -= _begin;
            _begin = 0;
        }
        if (_end == _buffer.size()) _buffer.resize(_buffer.size() * 2);
        const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(_buffer.size() - _end, _limit - _read));
        while (true) {
            const ssize_t n = ::read(_fd, _buffer.data() + _end, room);
            if (n > 0) {
                _end += static_cast<std::size_t>(n);
                _read += static_cast<std::uint64_t>(n);
                return true;
            }
            if (n == 0) {
                _cut = _limit != std::numeric_limits<std::uint64_t>::max();
                _limit = _read;
                return false;
            }
            if (errno != EINTR) throw Failure("cannot read the input script", errno);
        }
    }

    int _fd;
    std::string _shown;
    std::vector<char> _buffer;
    std::size_t _begin = 0, _end = 0;
    std::uint64_t _read = 0;
    std::uint64_t _limit = std::numeric_limits<std::uint64_t>::max();
    long long _line = 0;
    bool _cut = false;
};

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
} // namespace

// Keeps checked lines as records, each distinct name once, and puts them in time order.
class InputScript::Builder {
public:
    Builder(InputScript& script, std::string_view sourceName) : _script(script), _sourceName(sourceName) {}

    void Add(const ParsedLine& parsed, long long lineNo) {
        if (lineNo > std::numeric_limits<std::uint32_t>::max())
            throw LineError(_sourceName, lineNo, "a script whose times go back may have at most 4294967295 lines");
        std::uint32_t name = 0;
        if (Named(parsed.kind)) {
            auto it = _index.find(parsed.argument);
            if (it == _index.end()) {
                if (_script._names.size() >= (1u << 30)) throw LineError(_sourceName, lineNo, "too many different names");
                it = _index.emplace(std::string(parsed.argument), static_cast<std::uint32_t>(_script._names.size())).first;
                _script._names.emplace_back(parsed.argument);
            }
            name = it->second;
        }
        if (!_script._records.empty() && parsed.seconds < _script._records.back().seconds) _inOrder = false;
        _script._records.push_back({parsed.seconds, static_cast<std::uint32_t>(lineNo), name << 2 | static_cast<std::uint32_t>(parsed.kind)});
    }

    void Finish() {
        // Lines are unique, so ordering by time then line is the stable order by time, without the
        // buffer a stable sort asks for.
        if (!_inOrder)
            std::sort(_script._records.begin(), _script._records.end(), [](const InputScript::Record& a, const InputScript::Record& b) {
                return a.seconds < b.seconds || (a.seconds == b.seconds && a.line < b.line);
            });
        _script._records.shrink_to_fit();
        _script._count = _script._records.size();
    }

private:
    InputScript& _script;
    std::string_view _sourceName;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> _index;
    bool _inOrder = true;
};

// A checked file whose times never go back, read as play reaches it.
class InputScript::Stream {
public:
    explicit Stream(std::unique_ptr<LineReader> reader) : _reader(std::move(reader)) {}

    // The next action, read when the last one has been taken; false when the file no longer holds
    // what was checked (it was changed since), after a warning.
    bool Peek(ParsedLine& action, long long& line) {
        if (!_pending) {
            try {
                std::string_view text;
                while (true) {
                    if (!_reader->Next(text)) return Changed("it ends early");
                    if (ParseLine(text, _reader->lineNumber(), _reader->shown(), _next)) break;
                }
            } catch (const InputScriptError& e) {
                return Changed(e.what());
            }
            if (_next.seconds < _last) return Changed("its times go back");
            _last = _next.seconds;
            _nextLine = _reader->lineNumber();
            _pending = true;
        }
        action = _next;
        line = _nextLine;
        return true;
    }
    void Take() { _pending = false; }

private:
    bool Changed(std::string_view why) {
        Log::Warning(fmt::format("{}: the input script changed after it was read ({}); the rest of it is dropped",
                                 _reader->shown(), why));
        return false;
    }

    std::unique_ptr<LineReader> _reader;
    ParsedLine _next;
    long long _nextLine = 0;
    double _last = 0;
    bool _pending = false;
};

InputScript::InputScript() = default;
InputScript::InputScript(InputScript&& other) noexcept = default;
InputScript& InputScript::operator=(InputScript&& other) noexcept = default;
InputScript::~InputScript() = default;

InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
    InputScript script;
    Builder builder(script, sourceName);
    long long lineNo = 0;
    ParsedLine parsed;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (ParseLine(line, lineNo, sourceName, parsed)) builder.Add(parsed, lineNo);
    }
    builder.Finish();
    return script;
}

InputScript InputScript::Load(const std::string& path, std::size_t chunkBytes) {
    std::string shown = PrintableText::Of(path);
    // Opened without waiting, so that a FIFO with no writer cannot hold the start; only a regular
    // file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw InputScriptError(fmt::format("{}: cannot open the input script: {}", shown, std::strerror(errno)));
    auto reader = std::make_unique<LineReader>(fd, chunkBytes, shown);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw InputScriptError(fmt::format("{}: the input script must be a regular file", shown));

    // Every line is checked before the game starts, in one pass that holds no more than a chunk.
    std::size_t count = 0;
    bool inOrder = true;
    double last = 0;
    std::string_view line;
    ParsedLine parsed;
    while (reader->Next(line)) {
        if (!ParseLine(line, reader->lineNumber(), shown, parsed)) continue;
        ++count;
        inOrder = inOrder && parsed.seconds >= last;
        last = parsed.seconds;
    }
    reader->Rewind(reader->bytesRead());

    InputScript script;
    if (inOrder) {
        script._count = count;
        script._stream = std::make_unique<Stream>(std::move(reader));
        return script;
    }
    Builder builder(script, shown);
    script._records.reserve(count);
    while (reader->Next(line))
        if (ParseLine(line, reader->lineNumber(), shown, parsed)) builder.Add(parsed, reader->lineNumber());
    builder.Finish();
    return script;
}

const ScriptAction* InputScript::NextDue(double now) {
    if (_taken >= _count) return nullptr;
    if (_stream) return NextStreamed(now);
    const Record& r = _records[_taken];
    if (r.seconds > now + 1e-9) return nullptr;
    ++_taken;
    const auto kind = static_cast<ScriptActionKind>(r.kindAndName & 3);
    _current = {r.seconds, kind, Named(kind) ? std::string_view(_names[r.kindAndName >> 2]) : std::string_view{}, r.line};
    return &_current;
}

const ScriptAction* InputScript::NextStreamed(double now) {
    ParsedLine next;
    long long line = 0;
    if (!_stream->Peek(next, line)) {
        _count = _taken;
        return nullptr;
    }
    if (next.seconds > now + 1e-9) return nullptr;
    _stream->Take();
    ++_taken;
    _current = {next.seconds, next.kind, next.argument, line};
    return &_current;
}

} // namespace engine
