/*
 * Pins down how PrintableText turns arbitrary bytes into readable text: control characters come
 * out as visible escapes, other text passes unchanged, and overlong runs are shortened with their
 * byte count noted. Of takes a whole message, while Quote wraps one value in quotes and accepts
 * its own limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log/PrintableText.h"

using engine::PrintableText;

namespace {

TEST(PrintableTextTest, ControlBytesAreWrittenOutAndTextPassesAsItIs) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The NUL case passes its length, 3 + 1 + 4 = 8, because a std::string built from the bare
    // literal would end at the NUL.
    const Case cases[] = {
        {"plain words, ünïcode and 漢字", "plain words, ünïcode and 漢字"},
        {std::string("cut\0here", 8), "cut\\x00here"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"bell\x07 del\x7f tab\t", "bell\\x07 del\\x7f tab\\x09"},
        {"c1 \xc2\x9b" "2J", "c1 \\u009b2J"},         // CSI as a C1 control
        {"line one\nline two", "line one\\x0aline two"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintableText::Of(c.in), c.out);
    EXPECT_EQ(PrintableText::Of("line one\nline two", /*keepNewlines=*/true), "line one\nline two");
}

TEST(PrintableTextTest, ALongTokenIsCutWithItsLengthAndShortOnesStay) {
    const std::string huge(10 << 20, '9');
    const std::string shown = PrintableText::Of("value " + huge + " refused");
    EXPECT_LT(shown.size(), 300u);
    EXPECT_EQ(shown.rfind("value 9", 0), 0u);
    EXPECT_NE(shown.find("[10485760 bytes]"), std::string::npos);
    EXPECT_NE(shown.find(" refused"), std::string::npos);
    // A cut never splits a character.
    std::string accents;
    // In UTF-8 é is two bytes, C3 A9, so this is one 400-byte token with no space to break at.
    for (int i = 0; i < 200; ++i) accents += "é";
    const std::string cut = PrintableText::Of(accents);
    EXPECT_EQ(cut.find("\xc3["), std::string::npos);
    EXPECT_EQ(cut.find("]\xa9"), std::string::npos);

    EXPECT_EQ(PrintableText::Quote("short"), "'short'");
    EXPECT_EQ(PrintableText::Quote(std::string(1000, 'x'), 8), "'xxxxxxxx…' (1000 bytes)");
}

} // namespace
