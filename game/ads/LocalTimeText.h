#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Quorvane::GameCore {

// A moment written as the device's local time, ISO 8601 to the second with the offset from UTC:
// "2024-01-31T23:58:00+01:00". The same in every locale, and it reads back as the same moment
// even after the device's time zone or daylight saving time has changed.
class LocalTimeText {
public:
    static std::string Format(std::chrono::sys_seconds moment);
    // The same with the offset given (seconds east of UTC); with none, in UTC ("Z").
    static std::string Format(std::chrono::sys_seconds moment, std::optional<long> utcOffset);
    // The device's offset from UTC at `moment`; nothing out of the C library's range.
    static std::optional<long> DeviceUtcOffset(std::chrono::sys_seconds moment);
    // Also takes "Z" for UTC and a local time with no offset (read in the device's time zone).
    // Nothing when the text is not such a date and time.
    static std::optional<std::chrono::sys_seconds> Parse(std::string_view text);
};

} // namespace Quorvane::GameCore
