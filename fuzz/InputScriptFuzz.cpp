// The input-script reader on arbitrary text: it either throws InputScriptError naming a line, or
// hands back actions a headless run can replay (sorted, finite, non-negative times, a name for
// every click and key, lines within the text). The same text read as a file, in chunks as small as
// a byte, must play the same actions or be refused with the same message.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputScript.h"

namespace {
void Require(bool condition) {
    if (!condition) std::abort();
}

struct Taken {
    double seconds;
    engine::ScriptActionKind kind;
    std::string argument;
    long long line;
    bool operator==(const Taken&) const = default;
};

// Every action, taken at the times of a frame clock; nullopt and the message when refused.
std::optional<std::vector<Taken>> Play(engine::InputScript (*read)(std::string_view), std::string_view text, std::string& message) {
    try {
        engine::InputScript script = read(text);
        std::vector<Taken> taken;
        for (double now = 0;; now = std::min(now * 2 + 0.5, engine::InputScript::MaxSeconds)) {
            script.TakeDue(now, [&](const engine::ScriptAction& a) {
                Require(a.seconds <= now + 1e-9);
                taken.push_back({a.seconds, a.kind, std::string(a.argument), a.line});
            });
            if (now >= engine::InputScript::MaxSeconds) break;
        }
        Require(script.Finished() && script.taken() == taken.size() && script.size() == taken.size());
        return taken;
    } catch (const engine::InputScriptError& e) {
        message = e.what();
        return std::nullopt;
    }
}

int g_file = -1;
std::size_t g_chunk = 1;

engine::InputScript ReadText(std::string_view text) { return engine::InputScript::Parse(text, "fuzz"); }
engine::InputScript ReadFile(std::string_view text) {
    Require(::ftruncate(g_file, 0) == 0 && ::pwrite(g_file, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()));
    return engine::InputScript::Load("/proc/self/fd/" + std::to_string(g_file), g_chunk);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (g_file < 0) g_file = ::memfd_create("input-script", MFD_CLOEXEC);
    Require(g_file >= 0);
    g_chunk = 1 + (size == 0 ? 0 : data[0] % 16);

    std::string fromText, fromFile;
    const auto played = Play(ReadText, text, fromText);
    const auto read = Play(ReadFile, text, fromFile);
    if (!played) {
        Require(fromText.substr(0, 5) == "fuzz:");
        // The file's message names the file where the text's names "fuzz".
        Require(!read && fromFile.size() > fromText.size() - 4 &&
                fromFile.substr(fromFile.size() - (fromText.size() - 4)) == fromText.substr(4));
        return 0;
    }
    Require(read && *read == *played);
    double last = 0;
    for (const Taken& action : *played) {
        Require(std::isfinite(action.seconds) && action.seconds >= 0 && action.seconds >= last);
        last = action.seconds;
        Require(action.line >= 1 && static_cast<std::size_t>(action.line) <= lines);
        const bool named = action.kind == engine::ScriptActionKind::Click || action.kind == engine::ScriptActionKind::Key;
        Require(named != action.argument.empty());
        Require(action.argument.find_first_of(" \t\n") == std::string::npos);
    }
    return 0;
}
