// The identifier forms of the cabinet service: what passes and the near misses that must not.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "cabinet/cabinet_identifiers.h"

namespace varnholt {
namespace {

constexpr char kUUID[] = "3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b";

TEST(CabinetIdentifiers, Tokens) {
    // Sixteen characters is the shortest token that passes, so each row that appends one bad
    // character fails for that character and not for its length.
    const std::string sixteen(16, 'a');
    // Both ends of the length range are inside it: 16 and 256 pass, 15 and 257 fail. Base64
    // padding, a space and a dot are refused although "_" and "-" pass.
    const std::pair<std::string, bool> cases[] = {
        {sixteen, true},
        {std::string(256, 'Z'), true},
        {"Az09_-Az09_-Az09", true},
        {std::string(15, 'a'), false},
        {std::string(257, 'a'), false},
        {sixteen + "=", false},
        {sixteen + " ", false},
        {sixteen + "ё", false},
        {sixteen + ".", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(isCabinetToken(text), valid) << text;
}

TEST(CabinetIdentifiers, LowerCaseUUIDs) {
    // Each refused row breaks the form in one way: letter case, missing hyphens, braces, one digit
    // short, a letter past "f", and an underscore where the last hyphen belongs.
    const std::pair<std::string, bool> cases[] = {
        {kUUID, true},
        {"3F2B8C1E-9A4D-4E6F-8B2A-1C3D5E7F9A0B", false},
        {"3f2b8c1e9a4d4e6f8b2a1c3d5e7f9a0b", false},
        {"{3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b}", false},
        {"3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0", false},
        {"3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0g", false},
        {"3f2b8c1e-9a4d-4e6f-8b2a_1c3d5e7f9a0b", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(isLowerUUID(text), valid) << text;
}

TEST(CabinetIdentifiers, CanonicalNumbersWithinTheirBound) {
    struct NumberCase {
        const char* text;
        int64_t upTo;
        bool valid;
    };
    // The bound is inclusive: with upTo 10, "10" passes and "11" fails. Length is limited apart
    // from the bound: 1000000000000000000 is below the int64_t maximum of 9223372036854775807 and
    // is still refused, while eighteen nines pass.
    const NumberCase cases[] = {
        {"1", 10, true},          {"10", 10, true},         {"11", 10, false},
        {"0", 10, false},         {"07", 10, false},        {"+7", 10, false},
        {"-7", 10, false},        {" 7", 10, false},        {"7.0", 10, false},
        {"", 10, false},          {"999999999999999999", std::numeric_limits<int64_t>::max(), true},
        {"1000000000000000000", std::numeric_limits<int64_t>::max(), false},  // 19 digits
    };
    for (const NumberCase& c : cases) EXPECT_EQ(isCabinetNumber(c.text, c.upTo), c.valid) << c.text;
}

TEST(CabinetIdentifiers, DigestCharactersAndFrameIDs) {
    // Sixteen digits pass, so the check looks at the characters and leaves the 64-digit length of
    // a digest to its callers.
    EXPECT_TRUE(isLowerHex("0123456789abcdef"));
    EXPECT_FALSE(isLowerHex("0123456789ABCDEF"));
    EXPECT_FALSE(isLowerHex("abcg"));

    const std::string uuid = kUUID;
    // Two forms pass: a bare UUID, or "draft:", a lower-case UUID, ":" and a number from 1 without
    // leading zeros. The prefix is matched exactly, so "Draft:" fails, and so does a draft without
    // its number.
    const std::pair<std::string, bool> frames[] = {
        {uuid, true},
        {"3F2B8C1E-9A4D-4E6F-8B2A-1C3D5E7F9A0B", true},  // any letter case
        {"draft:" + uuid + ":5", true},
        {"draft:" + uuid + ":05", false},
        {"draft:" + uuid + ":0", false},
        {"Draft:" + uuid + ":5", false},
        {"draft:3F2B8C1E-9A4D-4E6F-8B2A-1C3D5E7F9A0B:5", false},  // the draft's UUID in lower case
        {"draft:" + uuid + "::5", false},
        {"draft:" + uuid + ":5:6", false},
        {"draft:" + uuid, false},
        {"", false},
    };
    for (const auto& [text, valid] : frames) EXPECT_EQ(isFrameID(text), valid) << text;
}

}  // namespace
}  // namespace varnholt
