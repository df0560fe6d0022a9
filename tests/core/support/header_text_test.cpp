#include "support/header_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace varnholt {

namespace {

struct TrimCase {
    std::string_view text;
    std::string_view blanks;
    std::string_view expected;
};

TEST(HeaderText, TrimsOnlyTheGivenBlanks) {
    const TrimCase cases[] = {
        {" \tvalue\t ", kHeaderBlanks, "value"},
        {"in  side", kHeaderBlanks, "in  side"},
        {" \t ", kHeaderBlanks, ""},
        {"", kHeaderBlanks, ""},
        // A value's own CR is data, not padding; only a raw header line drops its line end.
        {"value\r", kHeaderBlanks, "value\r"},
        {" Content-Type: x \r\n", kHeaderLineBlanks, "Content-Type: x"},
        {"\r\n", kHeaderLineBlanks, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmedHeaderText(c.text, c.blanks), c.expected) << '"' << c.text << '"';
    }
}

struct SameCase {
    std::string_view a;
    std::string_view b;
    bool same;
};

TEST(HeaderText, ComparesIgnoringAsciiCaseOnly) {
    const SameCase cases[] = {
        {"Content-Type", "content-type", true},
        {"LOCATION", "Location", true},
        {"Identity", "identity", true},
        {"", "", true},
        {"Location", "Locations", false},
        {"Content-Type", "Content-Typ", false},
        {"", "x", false},
        // '[' is 'A' + 26; a sloppy fold of everything above '@' would call these equal.
        {"[", "{", false},
        // Non-ASCII bytes are compared as they are.
        {"\xC3\x89", "\xC3\xA9", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameHeaderText(c.a, c.b), c.same) << '"' << c.a << "\" vs \"" << c.b << '"';
        EXPECT_EQ(sameHeaderText(c.b, c.a), c.same) << '"' << c.b << "\" vs \"" << c.a << '"';
    }
}

TEST(HeaderText, LowercasesAsciiLettersOnly) {
    EXPECT_EQ(asciiLowercase(std::string_view("Multipart/Related; TYPE=\"A\"")), "multipart/related; type=\"a\"");
    EXPECT_EQ(asciiLowercase(std::string_view("\xC3\x89@[Z]")), "\xC3\x89@[z]");
}

}  // namespace

}  // namespace varnholt
