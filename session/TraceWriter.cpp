/*
 * Writes a trace of a run as text, one JSON object per line. Each event method builds its line
 * from Head, adds its own fields and passes it to Write, which hands it to the C stream and marks
 * it unflushed. Flush, FlushIfDue or Close then pushes it out. With no file open the event methods
 * do nothing. The first I/O failure is kept in the shared problem text, and Close reports it.
 */
#include "session/TraceWriter.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/os/WritableFile.h"

namespace Quorvane::Session {

TraceWriter::~TraceWriter() { Close(); }

void TraceWriter::Open(const std::string& path) {
    // Closed before the problem is cleared, so a failure in closing the previous file is not
    // charged to the new one.
    Close();
    _problem.clear();
    _path = path;
    std::string problem;
    _file = engine::WritableFile::OpenStream(path, /*append=*/false, engine::WritableFile::Policy::NamedByPlayer, problem);
    if (!_file) throw std::runtime_error("cannot write the trace file '" + path + "': " + problem);
}

void TraceWriter::Fail(const char* what) {
    // Only the first failure is kept and logged; later ones are usually its consequences.
    if (!_problem.empty()) return;
    _problem = std::string("cannot ") + what + " the trace file '" + _path + "': " + std::strerror(errno);
    // Said at once, while the run goes on; the game exits non-zero for it at the end.
    engine::Log::Error(_problem);
}

bool TraceWriter::Close() {
    if (_file) {
        if (std::fflush(_file) != 0) Fail("write");
        if (std::fclose(_file) != 0) Fail("close");
    }
    // A second Close, such as the destructor's, skips the stream and gives the same answer.
    _file = nullptr;
    return _problem.empty();
}

// To the microsecond, so that the text does not depend on float printing details.
double TraceWriter::Rounded(double seconds) { return static_cast<double>(static_cast<long long>(seconds * 1e6 + 0.5)) / 1e6; }

nlohmann::ordered_json TraceWriter::Head(std::string_view kind) const {
    nlohmann::ordered_json line;
    line["frame"] = engine::Time::frameCount;
    line["time"] = Rounded(engine::Time::time);
    line["kind"] = kind;
    return line;
}

void TraceWriter::Write(nlohmann::ordered_json& line) {
    if (!_file) return;
    // Indent -1 keeps the object on one line; invalid UTF-8 is replaced, where the default handler
    // would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    if (std::fwrite(text.data(), 1, text.size(), _file) != text.size()) Fail("write");
    _unflushed = true;
}

void TraceWriter::Flush() {
    if (!_file || !_unflushed) return;
    if (std::fflush(_file) != 0) Fail("write");
    _unflushed = false;
    _lastFlush = std::chrono::steady_clock::now();
}

void TraceWriter::FlushIfDue() {
    if (!_unflushed) return;
    // The half second counts from the last flush of either kind, and is checked only when this is
    // called.
    if (std::chrono::steady_clock::now() - _lastFlush >= std::chrono::milliseconds(500)) Flush();
}

void TraceWriter::Post(std::string_view type, const nlohmann::ordered_json& fields) {
    if (!_file) return;
    auto line = Head("post");
    line["type"] = type;
    line["fields"] = fields;
    Write(line);
}

void TraceWriter::StoreInt(std::string_view key, int value) {
    if (!_file) return;
    auto line = Head("store");
    line["key"] = key;
    line["int"] = value;
    Write(line);
}

void TraceWriter::StoreString(std::string_view key, std::string_view value) {
    if (!_file) return;
    auto line = Head("store");
    line["key"] = key;
    line["string"] = value;
    Write(line);
}

void TraceWriter::Analytics(std::string_view name) {
    if (!_file) return;
    auto line = Head("analytics");
    line["name"] = name;
    Write(line);
}

void TraceWriter::Ad(std::string_view format, std::string_view event) {
    if (!_file) return;
    auto line = Head("ad");
    line["format"] = format;
    line["event"] = event;
    Write(line);
}

void TraceWriter::Lifecycle(std::string_view kind, std::string_view reason) {
    if (!_file) return;
    auto line = Head(kind);
    // Without a reason the key is left out, not written empty.
    if (!reason.empty()) line["reason"] = reason;
    Write(line);
    // An app sent to the background may be killed there without another frame.
    Flush();
}

void TraceWriter::Resume(double pausedSeconds) {
    if (!_file) return;
    auto line = Head("resume");
    line["paused"] = Rounded(pausedSeconds);
    Write(line);
    Flush();
}

} // namespace Quorvane::Session
