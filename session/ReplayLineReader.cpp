/*
 * Turns a replay file into lines and each line into typed words, pulling the file through one
 * fixed buffer. Next takes lines from NextRaw, which calls Fill while no line end is in the
 * buffer; the word readers then eat _rest from the front. _rest and the views that Word and Peek
 * return point into that buffer, so they hold until the next call of Next and must be copied to
 * live longer. Malformed text ends in Fail, which throws with the path and the line number.
 */
#include "ReplayLineReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log/PrintableText.h"
#include "session/SessionReplay.h"

namespace Quorvane::Session {

ReplayLineReader::ReplayLineReader(const std::string& path, std::size_t chunkBytes) : _path(path) {
    // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; on a regular file
    // it changes nothing. O_CLOEXEC keeps the descriptor out of programs this process starts.
    _fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (_fd < 0) throw ReplayError(fmt::format("{}: cannot open the replay file: {}", path, std::strerror(errno)));
    // Room for the longest line with its "\r\n"; a read never asks for more than a chunk.
    _buffer.resize(MaxLineBytes + 2);
    // A chunk of 0 would make read return 0, which Fill takes for the end of the file, so the
    // least is 1.
    _chunk = std::clamp<std::size_t>(chunkBytes, 1, _buffer.size());
}

ReplayLineReader::~ReplayLineReader() {
    if (_fd >= 0) ::close(_fd);
}

void ReplayLineReader::Fail(std::string_view why) const {
    throw ReplayError(fmt::format("{}:{}: {}", _path, _number, why));
}

bool ReplayLineReader::Fill() {
    if (_eof) return false;
    // Slides the unread bytes to the front to make room behind them. The two ranges may overlap,
    // hence memmove.
    if (_begin > 0) {
        std::memmove(_buffer.data(), _buffer.data() + _begin, _end - _begin);
        _end -= _begin;
        _begin = 0;
    }
    const std::size_t room = std::min(_chunk, _buffer.size() - _end);
    // A full buffer is not the end of the file. NextRaw turns that case into an error before it
    // calls here.
    if (room == 0) return true;
    for (;;) {
        const ssize_t n = ::read(_fd, _buffer.data() + _end, room);
        if (n > 0) {
            _end += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            _eof = true;
            return false;
        }
        // A signal broke off the read before it got a byte; the file is still good, so ask again.
        if (errno == EINTR) continue;
        // The line being read is the one after the last that was whole.
        const int error = errno;
        throw ReplayError(fmt::format("{}:{}: cannot read the replay file: {}", _path, _number + 1, std::strerror(error)));
    }
}

bool ReplayLineReader::NextRaw(std::string_view& line) {
    std::size_t scanned = _begin;
    for (;;) {
        const char* start = _buffer.data() + _begin;
        const void* newline = std::memchr(_buffer.data() + scanned, '\n', _end - scanned);
        if (newline) {
            const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(newline) - start);
            // Counted before the length check, so that Fail names this line and not the one
            // before.
            ++_number;
            line = std::string_view(start, length);
            _begin += length + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // A line of 65537 bytes with a bare "\n" still fits the buffer of 65538, so the limit
            // is checked again once the line end is off.
            if (line.size() > MaxLineBytes) Fail(fmt::format("the line is longer than {} bytes", MaxLineBytes));
            return true;
        }
        // The next search starts where this one stopped, so no byte is searched twice. With _begin
        // 100 and _end 150, scanned is 150; Fill moves the kept 50 bytes down by 100, and scanned
        // becomes 50, where the new bytes start.
        scanned = _end;
        if (_end - _begin >= _buffer.size()) {
            ++_number;
            Fail(fmt::format("the line is longer than {} bytes", MaxLineBytes));
        }
        const std::size_t before = _begin;
        if (!Fill()) {
            if (_end == _begin) return false;
            ++_number;
            const std::string_view cut(_buffer.data() + _begin, _end - _begin);
            Fail(fmt::format("the last line is cut short (it has no line end): {}", engine::PrintableText::Quote(cut)));
        }
        // Fill moved what was kept to the front of the buffer.
        scanned -= before;
    }
}

bool ReplayLineReader::Next() {
    std::string_view line;
    while (NextRaw(line)) {
        _rest = line;
        SkipSpace();
        if (_rest.empty() || _rest.front() == '#') continue;
        return true;
    }
    _rest = {};
    return false;
}

void ReplayLineReader::SkipSpace() {
    while (!_rest.empty() && (_rest.front() == ' ' || _rest.front() == '\t')) _rest.remove_prefix(1);
}

std::string_view ReplayLineReader::Word() {
    SkipSpace();
    if (_rest.empty()) Fail("the line ends too soon");
    const std::size_t end = _rest.find_first_of(" \t");
    std::string_view word = _rest.substr(0, end);
    _rest = end == std::string_view::npos ? std::string_view{} : _rest.substr(end);
    return word;
}

std::string ReplayLineReader::Quoted() {
    SkipSpace();
    if (_rest.empty() || _rest.front() != '"') Fail("expected a quoted text");
    // The closing quote: the first one not escaped.
    std::size_t i = 1;
    for (; i < _rest.size(); ++i) {
        // Steps over the escaped character too. In "a\"b" the backslash at 2 skips the quote at 3,
        // and the loop stops at the quote at 5. A backslash at the very end carries i past the
        // size, which the next check catches.
        if (_rest[i] == '\\') ++i;
        else if (_rest[i] == '"') break;
    }
    if (i >= _rest.size()) Fail("a quoted text has no closing quote");
    const std::string_view text = _rest.substr(0, i + 1);
    _rest.remove_prefix(i + 1);
    // With exceptions off, bad JSON gives a discarded value, which is not a string either, so one
    // test covers both.
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_string()) Fail(fmt::format("{} is not a valid quoted text", engine::PrintableText::Quote(text)));
    return value.get<std::string>();
}

template <class T> T ReplayLineReader::Whole(std::string_view what) {
    const std::string_view word = Word();
    T value{};
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The number must use up the word: "12x" stops early and fails, as do a value too large for T
    // and "-1" for an unsigned.
    if (ec != std::errc() || ptr != word.data() + word.size())
        Fail(fmt::format("expected {}, found {}", what, engine::PrintableText::Quote(word)));
    return value;
}

int ReplayLineReader::Int(std::string_view what) { return Whole<int>(what); }
long ReplayLineReader::Long(std::string_view what) { return Whole<long>(what); }
long long ReplayLineReader::LongLong(std::string_view what) { return Whole<long long>(what); }
unsigned ReplayLineReader::Unsigned(std::string_view what) { return Whole<unsigned>(what); }

double ReplayLineReader::Double(std::string_view what) {
    const std::string_view word = Word();
    double value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars also reads "inf" and "nan", which no field of a replay may hold.
    if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(value))
        Fail(fmt::format("expected {}, found {}", what, engine::PrintableText::Quote(word)));
    return value;
}

float ReplayLineReader::Float(std::string_view what) {
    const double value = Double(what);
    // Checked before the cast, since converting a double beyond the range of float is undefined.
    if (std::fabs(value) > std::numeric_limits<float>::max()) Fail(fmt::format("{} is out of range", what));
    return static_cast<float>(value);
}

std::string_view ReplayLineReader::Peek() {
    SkipSpace();
    const std::size_t end = _rest.find_first_of(" \t");
    return _rest.substr(0, end);
}

bool ReplayLineReader::AtEnd() {
    SkipSpace();
    return _rest.empty();
}

void ReplayLineReader::End() {
    SkipSpace();
    if (!_rest.empty()) Fail(fmt::format("unexpected text {}", engine::PrintableText::Quote(_rest)));
}

} // namespace Quorvane::Session
