// The drag payload text: what is written and which texts are read back.
#include <gtest/gtest.h>

#include "workspace/dicom_drag_payload.h"

namespace varnholt {
namespace {

const QString kGeneration = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");

// The order is tag, generation, series, frame. A frame of -1 stands for the whole series, so the
// sign must survive the writing.
TEST(DICOMDragPayload, WritesFourFieldsJoinedByBars) {
    EXPECT_EQ(makeDragPayload(kGeneration, 2, -1),
              QStringLiteral("Corvasse|3F2504E0-4F89-41D3-9A0C-0305E82C3301|2|-1"));
    EXPECT_EQ(makeDragPayload(kGeneration, 0, 17),
              QStringLiteral("Corvasse|3F2504E0-4F89-41D3-9A0C-0305E82C3301|0|17"));
}

TEST(DICOMDragPayload, ReadsWhatItWrites) {
    const auto payload = parseDragPayload(makeDragPayload(kGeneration, 3, 25));
    // Stops the test here, since the next line dereferences the payload.
    ASSERT_TRUE(payload);
    EXPECT_EQ(*payload, (DICOMDragPayload{kGeneration, 3, 25}));
}

// One text and the outcome of reading it. The series and frame of a refused row keep their zeros
// and are not compared.
struct PayloadCase {
    const char* name;
    const char* text;
    bool accepted;
    std::int64_t series = 0;
    std::int64_t frame = 0;
};

// The generation field is only carried here; comparing it with the open study is the
// workspace's job, so a lower-case generation still parses (see the workspace tests).
const PayloadCase kPayloadCases[] = {
    {"Plain", "Corvasse|G|1|4", true, 1, 4},
    {"WholeSeries", "Corvasse|G|0|-1", true, 0, -1},
    {"PlusSign", "Corvasse|G|+1|+2", true, 1, 2},
    {"EmptyPiecesDropped", "|Corvasse||G|1|4|", true, 1, 4},
    {"MinusTwoStillReads", "Corvasse|G|0|-2", true, 0, -2},
    {"LowerCaseTag", "corvasse|G|1|4", false},
    {"OtherTag", "Lantrel|G|1|4", false},
    {"FifthField", "Corvasse|G|1|4|5", false},
    {"EmptyGeneration", "Corvasse||1|4", false},
    {"LeadingBlank", "Corvasse|G| 1|4", false},
    {"TrailingBlank", "Corvasse|G|1|4 ", false},
    {"DecimalPoint", "Corvasse|G|1.0|4", false},
    {"SignOnly", "Corvasse|G|+|4", false},
    {"TwoSigns", "Corvasse|G|--1|4", false},
    {"Hexadecimal", "Corvasse|G|0x1|4", false},
    {"NonAsciiDigits", "Corvasse|G|\xd9\xa1|4", false},  // Arabic-Indic one
    {"TooLarge", "Corvasse|G|99999999999999999999|4", false},
    {"Empty", "", false},
};

class DICOMDragPayloadRead : public testing::TestWithParam<PayloadCase> {};

// Empty pieces are dropped before the fields are counted, and four must remain. So
// "|Corvasse||G|1|4|" reads, while "Corvasse||1|4" is left with three and fails. Numbers take one
// optional sign and ASCII digits without blanks; twenty nines do not fit in 64 bits and are
// refused rather than wrapped.
TEST_P(DICOMDragPayloadRead, MatchesTable) {
    const PayloadCase& c = GetParam();
    // Decoded as UTF-8 because one row holds a digit of two bytes, which must arrive as a single
    // character for the refusal to mean anything.
    const auto payload = parseDragPayload(QString::fromUtf8(c.text));
    ASSERT_EQ(payload.has_value(), c.accepted);
    // A refused row ends here, as there is no payload to look into.
    if (!payload) return;
    EXPECT_EQ(payload->generation, QStringLiteral("G"));
    EXPECT_EQ(payload->series, c.series);
    EXPECT_EQ(payload->frame, c.frame);
}

INSTANTIATE_TEST_SUITE_P(Table, DICOMDragPayloadRead, testing::ValuesIn(kPayloadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnholt
