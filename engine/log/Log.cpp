#include "engine/log/Log.h"

#include <cstdio>
#include <utility>

#include "engine/log/PrintableText.h"

namespace engine {
namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
bool g_quiet = false;
} // namespace

void Log::Write(LogLevel level, std::string_view message) {
    if (auto& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    if (g_quiet && level == LogLevel::Info) return;
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    // Messages carry names and values from outside; the terminal gets them one line each, escaped.
    const std::string line = PrintableText::Of(message);
    std::fprintf(stderr, "quorvane: %s: %s\n", tag, line.c_str());
}

Log::Sink Log::SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }
} // namespace engine
