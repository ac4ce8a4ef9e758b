#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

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
            throw fail(fmt::format("expected a time in seconds, found {}", PrintableText::Quote(timeWord)));
        if (seconds > MaxSeconds)
            throw fail(fmt::format("{} is later than a script may reach ({:g} s)", PrintableText::Quote(timeWord), MaxSeconds));
        std::string_view verb = NextWord(line);
        ScriptAction action;
        action.seconds = seconds;
        action.line = lineNo;
        if (verb == "tap") action.kind = ScriptActionKind::Tap;
        else if (verb == "ad-close") action.kind = ScriptActionKind::AdClose;
        else if (verb == "click" || verb == "key") {
            action.kind = verb == "click" ? ScriptActionKind::Click : ScriptActionKind::Key;
            std::string_view arg = NextWord(line);
            if (arg.empty()) throw fail(fmt::format("{} needs a name", PrintableText::Quote(verb)));
            action.argument = std::string(arg);
        } else if (verb.empty()) {
            throw fail("missing action (tap, click, key or ad-close)");
        } else {
            throw fail(fmt::format("unknown action {}", PrintableText::Quote(verb)));
        }
        if (!Trim(line).empty()) throw fail(fmt::format("unexpected text {}", PrintableText::Quote(Trim(line))));
        script._actions.push_back(std::move(action));
        if (text.empty()) break;
    }
    std::stable_sort(script._actions.begin(), script._actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.seconds < b.seconds; });
    return script;
}

InputScript InputScript::Load(const std::string& path) {
    const std::string shown = PrintableText::Of(path);
    // Opened without waiting, so that a FIFO with no writer cannot hold the start; only a regular
    // file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw InputScriptError(fmt::format("{}: cannot open the input script: {}", shown, std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw InputScriptError(fmt::format("{}: the input script must be a regular file", shown));
    }
    std::string text;
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            throw InputScriptError(fmt::format("{}: cannot read the input script: {}", shown, std::strerror(error)));
        }
    }
    ::close(fd);
    return Parse(text, shown);
}

} // namespace engine
