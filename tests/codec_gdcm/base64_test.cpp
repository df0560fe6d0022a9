/*
 * Checks the worker's two text encodings, base64 for bytes and eight hex digits for DICOM tags,
 * against fixed pairs.
 */
#include <gtest/gtest.h>

#include "worker/base64.h"
#include "worker/data_set_access.h"

namespace varnholt {

namespace {

TEST(Base64, EncodesWithPadding) {
    // The explicit lengths keep zero bytes in the input. FB EF BE splits into four groups of
    // 111110, each 62, hence "++++".
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
        {std::string("\xfb\xef\xbe", 3), "++++"},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(dicom_codec::base64(bytes), expected) << expected;
}

TEST(TagKey, IsLowerCaseZeroFilledGroupThenElement) {
    EXPECT_EQ(dicom_codec::tagKey(gdcm::Tag(0x0020, 0x000D)), "0020000d");
    EXPECT_EQ(dicom_codec::tagKey(gdcm::Tag(0x7FE0, 0x0010)), "7fe00010");
    EXPECT_EQ(dicom_codec::tagKey(gdcm::Tag(0x0000, 0x0000)), "00000000");
    EXPECT_EQ(dicom_codec::tagKey(gdcm::Tag(0xFFFE, 0xE000)), "fffee000");
}

}  // namespace

}  // namespace varnholt
