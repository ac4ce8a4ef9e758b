// The input-script reader on arbitrary text: it either throws InputScriptError naming a line, or
// hands back actions a headless run can replay (sorted, finite, non-negative times, a name for
// every click and key, lines within the text).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/InputScript.h"

namespace {
void Require(bool condition) {
    if (!condition) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    try {
        engine::InputScript script = engine::InputScript::Parse(text, "fuzz");
        double last = 0;
        for (const engine::ScriptAction& action : script.actions()) {
            Require(std::isfinite(action.seconds) && action.seconds >= 0 && action.seconds >= last);
            last = action.seconds;
            Require(action.line >= 1 && static_cast<std::size_t>(action.line) <= lines);
            const bool named = action.kind == engine::ScriptActionKind::Click || action.kind == engine::ScriptActionKind::Key;
            Require(named != action.argument.empty());
            Require(action.argument.find_first_of(" \t\n") == std::string::npos);
        }
        std::size_t handed = 0;
        script.TakeDue(last, [&](const engine::ScriptAction&) { ++handed; });
        Require(handed == script.actions().size() && script.Finished());
    } catch (const engine::InputScriptError& e) {
        Require(std::string_view(e.what()).substr(0, 5) == "fuzz:");
    }
    return 0;
}
