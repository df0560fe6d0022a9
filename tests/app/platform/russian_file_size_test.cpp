// File sizes as the file dialogs show them: whole bytes with the Russian plural, larger
// sizes in binary units with Russian names.
#include <gtest/gtest.h>

#include "platform/russian_file_details.h"

namespace varnholt::platform {
namespace {

TEST(RussianFileSize, BytesTakeTheirPluralAndLargerSizesRussianBinaryUnits) {
    const struct {
        qint64 bytes;
        const char* shown;
    } cases[] = {
        {0, "0 байт"},
        {1, "1 байт"},
        {2, "2 байта"},
        {4, "4 байта"},
        {5, "5 байт"},
        {11, "11 байт"},
        {12, "12 байт"},
        {14, "14 байт"},
        {21, "21 байт"},
        {22, "22 байта"},
        {112, "112 байт"},
        {480, "480 байт"},
        {1023, "1\u00A0023 байта"},
        {1024, "1,00 КиБ"},
        {33116, "32,34 КиБ"},
        {1572864, "1,50 МиБ"},
        {5368709120, "5,00 ГиБ"},
    };
    for (const auto& row : cases) EXPECT_EQ(russianFileSize(row.bytes).toStdString(), row.shown) << row.bytes;
}

}  // namespace
}  // namespace varnholt::platform
