/*
 * Turns outside bytes into text that a terminal or a log line can show. Of splits its input at
 * spaces and newlines and hands each run to AppendToken, which shortens a long one in the middle;
 * Quote treats its value as one piece and cuts only the end. Both pass the bytes through
 * AppendEscaped and place cuts with CharacterStart. Limits count input bytes, before escaping
 * lengthens them.
 */
#include "engine/log/PrintableText.h"

#include <fmt/format.h>

namespace engine {
namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Where a cut at `at` lands on the start of a UTF-8 character, moving left.
std::size_t CharacterStart(std::string_view text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

void AppendEscaped(std::string& out, std::string_view text, bool keepNewlines) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' && keepNewlines) {
            out += '\n';
        } else if (IsControl(c)) {
            out += fmt::format("\\x{:02x}", c);
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F: the C1 controls, which some terminals obey as escapes.
            out += fmt::format("\\u{:04x}", static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
}

void AppendToken(std::string& out, std::string_view token, bool keepNewlines, std::size_t maxToken) {
    if (token.size() <= maxToken) {
        AppendEscaped(out, token, keepNewlines);
        return;
    }
    // With the default limit of 160, a 1000-byte run keeps its first 80 bytes and its last 40.
    // Moving left to a character start can shorten the head and lengthen the tail slightly.
    const std::size_t head = CharacterStart(token, maxToken / 2);
    const std::size_t tailStart = CharacterStart(token, token.size() - maxToken / 4);
    AppendEscaped(out, token.substr(0, head), keepNewlines);
    out += fmt::format("…[{} bytes]…", token.size());
    AppendEscaped(out, token.substr(tailStart), keepNewlines);
}

} // namespace

std::string PrintableText::Of(std::string_view text, bool keepNewlines, std::size_t maxToken) {
    std::string out;
    out.reserve(text.size() < 4 * maxToken ? text.size() + 16 : 4 * maxToken);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = text.size();
        AppendToken(out, text.substr(start, end - start), keepNewlines, maxToken);
        if (end < text.size()) AppendEscaped(out, text.substr(end, 1), keepNewlines);
        start = end + 1;
    }
    return out;
}

std::string PrintableText::Quote(std::string_view value, std::size_t maxBytes) {
    std::string out = "'";
    if (value.size() <= maxBytes) {
        AppendEscaped(out, value, false);
    } else {
        AppendEscaped(out, value.substr(0, CharacterStart(value, maxBytes)), false);
        out += fmt::format("…' ({} bytes)", value.size());
        return out;
    }
    return out + "'";
}

} // namespace engine
