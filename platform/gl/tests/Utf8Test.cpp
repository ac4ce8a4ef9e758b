#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/gl/Utf8.h"

namespace {

std::vector<char32_t> Decode(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) out.push_back(platform::NextCodepoint(s, i));
    return out;
}

TEST(Utf8Test, DecodesTextAndReplacesBrokenBytesOneByOne) {
    EXPECT_EQ(Decode("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::vector<char32_t>{'A', 0xE9, 0x20AC, 0x1F600}));
    // A cut-off sequence at the end: each byte is its own replacement, nothing is read past the end.
    EXPECT_EQ(Decode("x\xE2\x82"), (std::vector<char32_t>{'x', 0xFFFD, 0xFFFD}));
    // A lead byte followed by a non-continuation byte keeps the following character.
    EXPECT_EQ(Decode("\xC3" "A"), (std::vector<char32_t>{0xFFFD, 'A'}));
    EXPECT_EQ(Decode("\xFF\x80"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
}

} // namespace
