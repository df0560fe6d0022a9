// The value of a slider row of the field's columns: at most two fraction digits, only as
// many as the value needs, in the current locale's digits and separators, the suffix
// directly after it.
#include <gtest/gtest.h>

#include "field/field_slider_row.h"
#include "support/russian_locale.h"

namespace varnholt {
namespace {

struct ValueCase {
    const char* name;
    double value;
    const char* suffix;
    QString text;
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

const ValueCase kValueCases[] = {
    {"WholeRadius", 54, " мм", QStringLiteral("54 мм")},
    {"OneDigit", 12.5, " мм", QStringLiteral("12,5 мм")},
    {"TwoDigits", 0.25, "", QStringLiteral("0,25")},
    {"RoundedToTwoDigits", 0.456, "", QStringLiteral("0,46")},
    {"TrailingZeroDropped", 7.10000001, " мм", QStringLiteral("7,1 мм")},
    {"NearlyWholeIsWhole", 94.999, " мм", QStringLiteral("95 мм")},
    {"Negative", -130, " мм", QStringLiteral("-130 мм")},
    {"NoNegativeZero", -0.001, " мм", QStringLiteral("0 мм")},
    {"GroupedThousands", 2000, " мм", QStringLiteral("2\u00A0000 мм")},
};

class FieldSliderValues : public ::testing::TestWithParam<ValueCase> {
    test::RussianLocale russian_;
};

TEST_P(FieldSliderValues, WrittenInTheLocale) {
    const ValueCase& c = GetParam();
    EXPECT_EQ(fieldSliderValue(c.value, QString::fromUtf8(c.suffix)), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldSliderValues, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt
