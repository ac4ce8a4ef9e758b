#pragma once
#include <string>
#include <string_view>

namespace Quorvane::PlayerProfile {

// Text of UTF-16 units kept in the store as bytes: two per unit, low byte first, no terminator and no
// byte-order mark. Every unit value survives, U+0000 included, because the store keeps byte strings
// with their length.
class Utf16LeCodec {
public:
    static std::string Encode(std::u16string_view text) {
        std::string bytes;
        bytes.reserve(text.size() * 2);
        for (char16_t unit : text) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
        }
        return bytes;
    }

    // A trailing odd byte cannot be half of anything we wrote: it is left out.
    static std::u16string Decode(std::string_view bytes) {
        std::u16string text;
        text.reserve(bytes.size() / 2);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto low = static_cast<unsigned char>(bytes[i]);
            const auto high = static_cast<unsigned char>(bytes[i + 1]);
            text.push_back(static_cast<char16_t>(low | (high << 8)));
        }
        return text;
    }
};

} // namespace Quorvane::PlayerProfile
