#include "ads/LocalTimeText.h"

#include <ctime>

#include <fmt/format.h>

namespace Quorvane::GameCore {
namespace {

// The farthest offset from UTC the C library gives: a POSIX TZ rule may name hours 0 to 24 and
// minutes and seconds to 59 ("XXX-24:59:59"), past ISO 8601's 23:59, so both ways take it.
constexpr long kLargestUtcOffset = 24 * 3600 + 59 * 60 + 59;

// Reads exactly `count` decimal digits, with no sign or space allowed. `out` is written only on
// success, so a failed read leaves the caller's value as it was.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian), as <chrono> counts them.
bool CivilDays(int year, int month, int day, long long& days) {
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Refuses days the month does not have, such as 2023-02-29, instead of rolling them over into
    // March.
    if (!date.ok()) return false;
    days = std::chrono::sys_days{date}.time_since_epoch().count();
    return true;
}

} // namespace

std::optional<long> LocalTimeText::DeviceUtcOffset(std::chrono::sys_seconds moment) {
    const std::time_t seconds = static_cast<std::time_t>(moment.time_since_epoch().count());
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
    // This includes daylight saving time in force at that moment, so one zone can give 3600 in
    // winter and 7200 in summer.
    return local.tm_gmtoff;
}

std::string LocalTimeText::Format(std::chrono::sys_seconds moment) { return Format(moment, DeviceUtcOffset(moment)); }

std::string LocalTimeText::Format(std::chrono::sys_seconds moment, std::optional<long> utcOffset) {
    // Without an offset (out of the C library's range), or with one no reader could take, it is
    // written in UTC, which reads back as the same moment.
    if (utcOffset && (*utcOffset > kLargestUtcOffset || *utcOffset < -kLargestUtcOffset)) utcOffset.reset();
    const long offset = utcOffset.value_or(0);
    const std::chrono::sys_seconds wall = moment + std::chrono::seconds{offset};
    const auto days = std::chrono::floor<std::chrono::days>(wall);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss time{wall - days};
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                                   static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                   time.hours().count(), time.minutes().count(), time.seconds().count());
    if (!utcOffset) return text + "Z";
    const long magnitude = offset < 0 ? -offset : offset;
    text += fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60);
    // Old local mean times have offsets to the second; ISO 8601 has no room for them, so keep them
    // on in the same shape.
    if (magnitude % 60 != 0) text += fmt::format(":{:02}", magnitude % 60);
    return text;
}

std::optional<std::chrono::sys_seconds> LocalTimeText::Parse(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != ' ') ||
        !Digits(text, 11, 2, hour) || text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' ||
        !Digits(text, 17, 2, second))
        return std::nullopt;
    long long days = 0;
    if (month < 1 || month > 12 || !CivilDays(year, month, day, days) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const long long wallSeconds = days * 86400LL + hour * 3600LL + minute * 60LL + second;

    std::string_view zone = text.substr(19);
    if (zone.empty()) {
        // No offset: the device's own local time.
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;
        const std::time_t seconds = std::mktime(&local);
        // (-1 is also the last second of 1969, which no server time is.)
        if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
        return std::chrono::sys_seconds{std::chrono::seconds{static_cast<long long>(seconds)}};
    }
    if (zone == "Z") return std::chrono::sys_seconds{std::chrono::seconds{wallSeconds}};
    if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
    int offsetHours = 0, offsetMinutes = 0, offsetSeconds = 0;
    if (zone.size() == 6 && Digits(zone, 1, 2, offsetHours) && zone[3] == ':' && Digits(zone, 4, 2, offsetMinutes)) {
    } else if (zone.size() == 5 && Digits(zone, 1, 2, offsetHours) && Digits(zone, 3, 2, offsetMinutes)) {
    } else if (zone.size() == 9 && Digits(zone, 1, 2, offsetHours) && zone[3] == ':' && Digits(zone, 4, 2, offsetMinutes) &&
               zone[6] == ':' && Digits(zone, 7, 2, offsetSeconds)) {
    } else {
        return std::nullopt;
    }
    if (offsetMinutes > 59 || offsetSeconds > 59) return std::nullopt;
    long long offset = offsetHours * 3600LL + offsetMinutes * 60LL + offsetSeconds;
    if (offset > kLargestUtcOffset) return std::nullopt;
    if (zone[0] == '-') offset = -offset;
    return std::chrono::sys_seconds{std::chrono::seconds{wallSeconds - offset}};
}

} // namespace Quorvane::GameCore
