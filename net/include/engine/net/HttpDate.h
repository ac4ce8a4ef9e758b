#pragma once
#include <chrono>
#include <optional>
#include <string_view>

namespace engine {

// The value of an HTTP "date" header, in any of the three forms HTTP allows: IMF-fixdate
// ("Sun, 06 Nov 1994 08:49:37 GMT"), the obsolete RFC 850 form ("Sunday, 06-Nov-94 08:49:37 GMT")
// and asctime's ("Sun Nov  6 08:49:37 1994"). Read by libcurl's date parser.
class HttpDate {
public:
    // The moment named, or nothing when the text is not a date.
    static std::optional<std::chrono::sys_seconds> Parse(std::string_view text);
};

} // namespace engine
