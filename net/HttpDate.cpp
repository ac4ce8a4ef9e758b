#include "engine/net/HttpDate.h"

#include <string>

#include "CurlLibrary.h"

namespace engine {
namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Every form carries the time of day as hh:mm:ss.
bool HasTimeOfDay(std::string_view text) {
    for (std::size_t i = 0; i + 8 <= text.size(); ++i) {
        std::string_view t = text.substr(i, 8);
        if (IsDigit(t[0]) && IsDigit(t[1]) && t[2] == ':' && IsDigit(t[3]) && IsDigit(t[4]) && t[5] == ':' &&
            IsDigit(t[6]) && IsDigit(t[7]))
            return true;
    }
    return false;
}
} // namespace

std::optional<std::chrono::sys_seconds> HttpDate::Parse(std::string_view text) {
    // The parser wants a terminated string, and makes a date of almost anything with digits in it:
    // a header worth reading is about as long as the three forms and holds a time of day.
    if (text.size() < 20 || text.size() > 64 || !HasTimeOfDay(text)) return std::nullopt;
    const CurlLibrary& curl = CurlLibrary::Default();
    if (!curl.IsLoaded()) return std::nullopt;
    const std::string copy(text);
    const time_t seconds = curl.getDate(copy.c_str(), nullptr);
    if (seconds == static_cast<time_t>(-1)) return std::nullopt;
    return std::chrono::sys_seconds{std::chrono::seconds{static_cast<long long>(seconds)}};
}

} // namespace engine
