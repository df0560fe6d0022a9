// UUIDs as values: either case of hex digits names the same identifier; text is upper case.
#include <gtest/gtest.h>

#include "support/uuid_value.h"

namespace varnholt {

namespace {

TEST(SupportUUID, ParsesTheCanonicalFormOnly) {
    const auto upper = UUID::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    const auto lower = UUID::parse("3f2504e0-4f89-41d3-9a0c-0305e82c3301");
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(*upper, *lower);
    EXPECT_EQ(lower->text(), "3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    // In turn: braces, no hyphens, one digit short, a letter beyond F, a hyphen out of place, and
    // nothing. The fourth and fifth still have 36 characters, so a length check alone would let
    // them through.
    for (const char* text : {"{3F2504E0-4F89-41D3-9A0C-0305E82C3301}", "3F2504E04F8941D39A0C0305E82C3301",
                             "3F2504E0-4F89-41D3-9A0C-0305E82C330", "3F2504E0-4F89-41D3-9A0C-0305E82C330G",
                             "3F2504E0-4F8-941D3-9A0C-0305E82C3301", ""})
        EXPECT_FALSE(UUID::parse(text)) << text;
}

TEST(SupportUUID, RandomIdentifiersAreVersion4AndDistinct) {
    const UUID a = UUID::random();
    const UUID b = UUID::random();
    EXPECT_NE(a, b);
    // Index 14 is the first digit of the third group: 8 digits, a hyphen, 4 digits and a hyphen
    // come before it.
    EXPECT_EQ(a.text()[14], '4');
    EXPECT_EQ(UUID::parse(a.text()), a);
}

TEST(SupportUUID, RandomTextIsCanonicalUpperCaseVersion4) {
    // Repeated because unset variant bits would still look right by chance in one of four random
    // values.
    for (int i = 0; i < 32; ++i) {
        const std::string text = UUID::random().text();
        ASSERT_EQ(text.size(), 36u);
        const auto id = UUID::parse(text);
        ASSERT_TRUE(id) << text;
        EXPECT_EQ(id->text(), text);  // upper-case hex, hyphens in place
        EXPECT_EQ(id->bytes[6] >> 4, 4) << text;
        // The top two bits must be 10, so the fourth group starts with 8, 9, A or B.
        EXPECT_EQ(id->bytes[8] & 0xC0, 0x80) << text;  // RFC 4122 variant
    }
    EXPECT_NE(UUID::random().text(), UUID::random().text());
}

}  // namespace

}  // namespace varnholt
