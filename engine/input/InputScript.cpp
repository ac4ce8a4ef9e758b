#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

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
} // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
    InputScript script;
    int lineNo = 0;
    while (!text.empty() || lineNo == 0) {
        ++lineNo;
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        line = Trim(line);
        if (line.empty() || line.front() == '#') {
            if (text.empty()) break;
            continue;
        }
        auto fail = [&](std::string_view why) {
            return InputScriptError(fmt::format("{}:{}: {}", sourceName, lineNo, why));
        };
        std::string_view timeWord = NextWord(line);
        double seconds = 0;
        auto [ptr, ec] = std::from_chars(timeWord.data(), timeWord.data() + timeWord.size(), seconds);
        if (ec != std::errc() || ptr != timeWord.data() + timeWord.size() || !std::isfinite(seconds) || seconds < 0)
            throw fail(fmt::format("expected a time in seconds, found '{}'", timeWord));
        std::string_view verb = NextWord(line);
        ScriptAction action;
        action.seconds = seconds;
        action.line = lineNo;
        if (verb == "tap") action.kind = ScriptActionKind::Tap;
        else if (verb == "ad-close") action.kind = ScriptActionKind::AdClose;
        else if (verb == "click" || verb == "key") {
            action.kind = verb == "click" ? ScriptActionKind::Click : ScriptActionKind::Key;
            std::string_view arg = NextWord(line);
            if (arg.empty()) throw fail(fmt::format("'{}' needs a name", verb));
            action.argument = std::string(arg);
        } else if (verb.empty()) {
            throw fail("missing action (tap, click, key or ad-close)");
        } else {
            throw fail(fmt::format("unknown action '{}'", verb));
        }
        if (!Trim(line).empty()) throw fail(fmt::format("unexpected text '{}'", Trim(line)));
        script._actions.push_back(std::move(action));
        if (text.empty()) break;
    }
    std::stable_sort(script._actions.begin(), script._actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.seconds < b.seconds; });
    return script;
}

InputScript InputScript::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputScriptError(fmt::format("{}: cannot open the input script", path));
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

} // namespace engine
