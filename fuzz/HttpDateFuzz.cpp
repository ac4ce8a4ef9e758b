// The server's "date" header on arbitrary bytes. A date it reads must be one the game can trust to
// the second: written back in IMF-fixdate it reads as the same moment.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/net/HttpDate.h"

namespace {
// 1583-01-02 (libcurl reads no year before the Gregorian calendar's first whole one, and a zone
// may move a date on its first day back into 1582) and 10000-01-01, 00:00:00 UTC.
constexpr long long kFirst = -12212467200LL;
constexpr long long kYear10000 = 253402300800LL;

void Require(bool condition) {
    if (!condition) std::abort();
}

std::string ImfFixdate(std::chrono::sys_seconds moment) {
    using namespace std::chrono;
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const sys_days days = floor<std::chrono::days>(moment);
    const year_month_day date{days};
    const hh_mm_ss time{moment - days};
    return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT", kDays[weekday{days}.c_encoding()],
                       static_cast<unsigned>(date.day()), kMonths[static_cast<unsigned>(date.month()) - 1],
                       static_cast<int>(date.year()), time.hours().count(), time.minutes().count(),
                       time.seconds().count());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto moment = engine::HttpDate::Parse(text);
    if (!moment) return 0;
    // Four-digit years are all the header can write (the parser also takes "197900", far outside
    // what <chrono>'s calendar holds).
    const long long seconds = moment->time_since_epoch().count();
    if (seconds < kFirst || seconds >= kYear10000) return 0;
    const auto again = engine::HttpDate::Parse(ImfFixdate(*moment));
    Require(again && *again == *moment);
    return 0;
}
