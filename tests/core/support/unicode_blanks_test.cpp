// Trimming and splitting typed text: which characters count as blanks, at both ends and
// between words, in UTF-8.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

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

TEST(UnicodeBlanks, SplitsAtEveryBlankDroppingEmptyPieces) {
    using Pieces = std::vector<std::string_view>;
    struct Case {
        const char* text;
        Pieces pieces;
    };
    const Case cases[] = {
        {"a b", {"a", "b"}},
        {"  a \t\n b  ", {"a", "b"}},
        {"\u00a0позвонок\u2003L5\u3000", {"позвонок", "L5"}},
        {"a\u2028b\u0085c\u202fd", {"a", "b", "c", "d"}},
        {"\u00e9t\u00e9", {"\u00e9t\u00e9"}},  // letters of two bytes stay whole
        {"a\xff b", {"a\xff", "b"}},           // a stray byte is not a blank
        {"", {}},
        {" \t\u2009", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitAtBlanks(c.text), c.pieces) << c.text;
}

}  // namespace

}  // namespace varnholt
