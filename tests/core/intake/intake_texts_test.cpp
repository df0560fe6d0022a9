// The texts an import shows.
#include <gtest/gtest.h>

#include "intake/intake_texts.h"

namespace varnholt {

using namespace varnholt;

TEST(IntakeTexts, SummaryNotesFollowInOrder) {
    ScannedStudy study;
    study.result.missingReferences = 3;
    study.result.nonImage = 2;
    EXPECT_EQ(importSummary(study),
              "Исследований: 0 · серий: 0 · файлов DICOM: 0 · отсутствуют файлы DICOMDIR: 3"
              " · документов/прочих объектов: 2 (не отображаются)");
}

TEST(IntakeTexts, SourceLabelAndScanReport) {
    EXPECT_EQ(sourceLabel({"/data/study-7/"}), "study-7");
    EXPECT_EQ(sourceLabel({"/data/archive.zip"}), "archive.zip");
    EXPECT_EQ(sourceLabel({"/a", "/b"}), "Выбрано источников: 2");
    EXPECT_EQ(scanStatus(21, 120), "Проверено 21 из 120 файлов");
    EXPECT_DOUBLE_EQ(scanProgress(21, 120), 21.0 / 120.0);
    EXPECT_DOUBLE_EQ(scanProgress(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(scanProgress(0, 0), 0.0);
}

}  // namespace varnholt
