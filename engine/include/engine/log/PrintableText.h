#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Text from outside (a content file, a stored value, a command line, a script) made fit for a
// terminal and a log line: control bytes, DEL and the C1 controls written as \xNN (so no NUL cuts a
// message and no escape sequence reaches the terminal), and any run without a space longer than
// `maxToken` bytes cut in the middle with its length noted (so a 100 MB token is not echoed back).
// Bytes of UTF-8 text pass as they are.
class PrintableText {
public:
    static constexpr std::size_t DefaultMaxToken = 160;

    // `keepNewlines`: a message of several lines keeps them; a single log line does not.
    static std::string Of(std::string_view text, bool keepNewlines = false, std::size_t maxToken = DefaultMaxToken);
    // One value quoted for a message: "'…'", cut to `maxBytes`.
    static std::string Quote(std::string_view value, std::size_t maxBytes = 64);
};

} // namespace engine
