// Trimming typed text: which characters count as blanks, at both ends, in UTF-8.
#include <gtest/gtest.h>

#include "support/unicode_blanks.h"

namespace varnholt {

namespace {

TEST(UnicodeBlanks, TrimsBlanksAndLineBreaksAtBothEnds) {
    struct Case {
        const char* text;
        const char* trimmed;
    };
    const Case cases[] = {
        {" \t\nabc \r\n", "abc"},
        {"\u00a0\u2003abc\u3000", "abc"},
        {"\u2028a b\u2029\u0085", "a b"},
        {"\u00e9", "\u00e9"},  // a letter of two bytes stays whole
        {"  ", ""},
        {"a\xff ", "a\xff"},  // a stray byte is not a blank
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(trimmedUnicode(c.text), c.trimmed) << c.text;
    // Spaces and tabs only: a line break stays.
    EXPECT_EQ(trimmedUnicode("\u00a0 01.02.2024\t\n", isSpaceOrTab), "01.02.2024\t\n");
    EXPECT_EQ(trimmedUnicode("\t01.02.2024\u2009", isSpaceOrTab), "01.02.2024");
}

TEST(UnicodeBlanks, FindsABlankAnywhere) {
    for (const char* text : {"a b", "a\u00a0b", "a\u2028b", "a\u0085b", "\tab"})
        EXPECT_TRUE(containsBlankOrLineBreak(text)) << text;
    for (const char* text : {"ab", "a\u00e9b", "", "a\xc2"}) EXPECT_FALSE(containsBlankOrLineBreak(text)) << text;
}

}  // namespace

}  // namespace varnholt
