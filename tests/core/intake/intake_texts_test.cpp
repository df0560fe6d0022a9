// The texts an import shows.
#include <gtest/gtest.h>

#include "intake/intake_texts.h"

namespace varnholt {

using namespace varnholt;

// Pins the exact Russian wording an import shows: the summary line, the source label, and the scan
// and download statuses with the fraction that goes with each. Labels and scan reports are checked
// inline. Download reports run through a table instead, so that status and progress are checked on
// the same pair of byte counts.
TEST(IntakeTexts, SummaryNotesFollowInOrder) {
    ScannedStudy study;
    study.result.missingReferences = 3;
    study.result.nonImage = 2;
    EXPECT_EQ(importSummary(study),
              "Исследований: 0 · серий: 0 · файлов DICOM: 0 · отсутствуют файлы DICOMDIR: 3"
              " · документов/прочих объектов: 2 (не отображаются)");
}

TEST(IntakeTexts, SourceLabelAndScanReport) {
    // The trailing slash leaves std::filesystem's filename() empty, so the label has to come from
    // the last named component.
    EXPECT_EQ(sourceLabel({"/data/study-7/"}), "study-7");
    EXPECT_EQ(sourceLabel({"/data/archive.zip"}), "archive.zip");
    EXPECT_EQ(sourceLabel({"/a", "/b"}), "Выбрано источников: 2");
    EXPECT_EQ(scanStatus(21, 120), "Проверено 21 из 120 файлов");
    EXPECT_DOUBLE_EQ(scanProgress(21, 120), 21.0 / 120.0);
    EXPECT_DOUBLE_EQ(scanProgress(1, 1), 1.0);
    // Zero of zero must give 0, not the NaN that 0.0 / 0.0 would produce.
    EXPECT_DOUBLE_EQ(scanProgress(0, 0), 0.0);
}

struct DownloadReportCase {
    const char* name;
    std::int64_t received, expected;
    const char* status;
    double progress;
};

// Megabytes are decimal and cut down, not rounded: 999,999 bytes show as 0. Progress keeps the
// full fraction. An expected length of -1 or 0 drops the total from the text and holds progress at
// 0.
const DownloadReportCase kDownloadReports[] = {
    {"PartOfAKnownLength", 48'500'000, 120'000'000, "Загружено 48 МБ из 120 МБ", 48.5 / 120.0},
    {"BelowOneMegabyte", 999'999, 2'000'000, "Загружено 0 МБ из 2 МБ", 999'999.0 / 2'000'000.0},
    {"UnknownLength", 5'000'000, -1, "Загружено 5 МБ", 0},
    {"ZeroLength", 0, 0, "Загружено 0 МБ", 0},
    // A report may count more than the declared length; the bar still ends at 1.
    {"BeyondTheDeclaredLength", 150'000'000, 100'000'000, "Загружено 150 МБ из 100 МБ", 1},
};

class IntakeDownloadReport : public testing::TestWithParam<DownloadReportCase> {};

TEST_P(IntakeDownloadReport, StatusAndProgress) {
    const DownloadReportCase& c = GetParam();
    EXPECT_EQ(downloadStatus(c.received, c.expected), c.status);
    EXPECT_DOUBLE_EQ(downloadProgress(c.received, c.expected), c.progress);
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, IntakeDownloadReport, testing::ValuesIn(kDownloadReports),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace varnholt
