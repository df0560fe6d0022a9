/*
 * Pins down how attribute text becomes numbers. DICOMDocument::numbers reads a backslash-separated
 * list into doubles and gives an empty list when one piece fails, while parseDICOMInteger reads a
 * single signed 64-bit integer and gives no value on failure. The list tests pass tables of text
 * and expected values to one shared helper, which also runs under a locale with a decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "dicom/dicom_document.h"

namespace varnholt {

namespace {

struct NumbersCase {
    const char* text;
    std::vector<double> expected;
};

void expectNumbers(const std::vector<NumbersCase>& cases) {
    for (const auto& c : cases) {
        const auto values = DICOMDocument::numbers(std::string_view(c.text));
        // On failure this leaves the helper before the loop below could index past the shorter
        // list.
        ASSERT_EQ(values.size(), c.expected.size()) << '"' << c.text << '"';
        // Values must match exactly, without a tolerance; == takes -0.0 and 0.0 as equal.
        for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], c.expected[i]) << '"' << c.text << '"';
    }
}

}  // namespace

TEST(DICOMNumbers, ReadsDecimalListsSeparatedByBackslashes) {
    // A doubled backslash in the source is one separator in the text, so ".5\\5.\\007" has three
    // pieces, and 007 reads as decimal 7.
    expectNumbers({
        {"1\\2.5", {1, 2.5}},
        {" 1 \\ 2.5\r\n", {1, 2.5}},
        {"\t-0.5\\+3", {-0.5, 3}},
        {"1e3\\1E-2\\-2.5e+1", {1000, 0.01, -25}},
        {".5\\5.\\007", {0.5, 5, 7}},
        {"1e-400", {0}},  // underflow is zero, as in strtod
        {"-0", {-0.0}},
        {"0.70710678118654757", {0.70710678118654757}},
        {"1.7976931348623157e308", {1.7976931348623157e308}},
        {"1\u00A0", {1}},  // a no-break space is white space too
    });
}

TEST(DICOMNumbers, AnyUnreadablePieceEmptiesTheList) {
    // One bad piece discards the good ones too: 1 followed by abc gives nothing rather than {1},
    // so a partial list cannot pass for a complete one.
    expectNumbers({
        {"", {}},       {"1\\\\2", {}},                                   // empty value between two backslashes
        {"1\\", {}},                                                      // empty last value
        {"\\1", {}},    {" ", {}},         {"1\\abc", {}}, {"0x10", {}},  // no hexadecimal
        {"inf", {}},    {"-infinity", {}}, {"nan", {}},    {"NAN", {}},  {"1e400", {}},  // overflow is not finite
        {"-1e309", {}}, {"1,5", {}},  // no decimal comma, whatever the locale
        {"1 2", {}},    {"1e", {}},        {"1e+", {}},    {".", {}},    {"+", {}},     {"-", {}},
        {"+-1", {}},    {"--1", {}},       {"1.2.3", {}},  {"1d5", {}},  {"1f", {}},
    });
    EXPECT_TRUE(DICOMDocument::numbers(std::nullopt).empty());
}

TEST(DICOMNumbers, IgnoreTheProcessLocale) {
    // A Russian locale writes and reads a decimal comma; attribute text never does.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null and changes nothing when a locale is not installed; the second name
    // is tried only then.
    const bool switched = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    expectNumbers({{"0.5\\-1.25e1", {0.5, -12.5}}, {"0,5", {}}});
    // The locale belongs to the whole process. A fatal check inside expectNumbers returns only
    // from that helper, so this line still runs and later tests get the old locale back.
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

TEST(DICOMIntegers, AcceptOnlySignAndDigitsWithinSixtyFourBits) {
    struct Case {
        const char* text;
        std::optional<int64_t> expected;
    };
    // Unlike the list reader, this one trims nothing: a space on either side is refused. The
    // smallest value has a magnitude one above the maximum, so it must be readable although the
    // same digits without the sign are not.
    const Case cases[] = {
        {"0", 0},
        {"512", 512},
        {"+7", 7},
        {"-3", -3},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-3", std::nullopt},
        {"-+3", std::nullopt},
        {"++3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"3.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseDICOMInteger(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace varnholt
