/*
 * Checks how an open study is labelled: the teaching study is recognised by its tags and shown
 * under a fixed name, while other studies show their date with the day first. The documents are
 * built in memory from tag maps keyed by eight hexadecimal digits, group then element, so no file
 * is read.
 */
#include "workspace/dicom_document_display.h"

#include "spider_lesson_constants.h"

#include <gtest/gtest.h>

#include <string>

namespace varnholt {

namespace {

using varnholt::displayDate;
using varnholt::isSpiderLesson;

const std::string kIdentifier(varnholt::kSpiderDatasetIdentifier);

DICOMDocument document(DICOMTags tags) {
    DICOMDocument result;
    result.url = "file:///study/image.dcm";
    result.tags = std::move(tags);
    return result;
}

// Carries both marks of the teaching study, the patient ID and the identifier in the derivation
// description; only the date varies.
DICOMDocument lesson(std::string studyDate = "20240315") {
    return document({{"00100020", "SPIDER-029"}, {"00082111", kIdentifier}, {"00080020", studyDate}});
}

// Both marks are needed, and they are matched differently: the patient ID must be equal to the
// letter, blanks and case included, while the identifier may stand anywhere inside the derivation
// description but must be whole.
TEST(DICOMDocumentDisplay, RecognisesOnlyTheTeachingStudy) {
    // An empty identifier would be found in every description, and the rows below would prove
    // nothing.
    ASSERT_FALSE(kIdentifier.empty());
    const struct {
        const char* name;
        DICOMTags tags;
        bool lesson;
    } cases[] = {
        {"patient and identifier", {{"00100020", "SPIDER-029"}, {"00082111", kIdentifier}}, true},
        {"identifier inside a longer description",
         {{"00100020", "SPIDER-029"}, {"00082111", "Synthetic phantom; " + kIdentifier + "; labels 1-6"}},
         true},
        {"no derivation description", {{"00100020", "SPIDER-029"}}, false},
        {"derivation without the identifier", {{"00100020", "SPIDER-029"}, {"00082111", "Lossy compression"}}, false},
        {"part of the identifier only",
         {{"00100020", "SPIDER-029"}, {"00082111", kIdentifier.substr(0, kIdentifier.size() - 1)}},
         false},
        {"patient ID with a trailing space", {{"00100020", "SPIDER-029 "}, {"00082111", kIdentifier}}, false},
        {"patient ID in lower case", {{"00100020", "spider-029"}, {"00082111", kIdentifier}}, false},
        {"another patient", {{"00100020", "SPIDER-030"}, {"00082111", kIdentifier}}, false},
        {"no patient ID", {{"00082111", kIdentifier}}, false},
        {"no tags", {}, false},
    };
    for (const auto& row : cases) EXPECT_EQ(isSpiderLesson(document(row.tags)), row.lesson) << row.name;
}

// Only the length decides: eight characters are cut into 4, 2 and 2 and joined in reverse, so
// 20240315 gives 15.03.2024 and even letters are rearranged. Other lengths come back unchanged.
// Characters are counted, not bytes: the Cyrillic row has eight letters in 16 bytes.
TEST(DICOMDocumentDisplay, ShowsTheStudyDateDayFirst) {
    const struct {
        const char* name;
        DICOMTags tags;
        QString shown;
    } cases[] = {
        {"YYYYMMDD", {{"00080020", "20240315"}}, "15.03.2024"},
        {"four characters", {{"00080020", "2024"}}, "2024"},
        {"already formatted", {{"00080020", "2024-03-15"}}, "2024-03-15"},
        {"seven characters", {{"00080020", "2024031"}}, "2024031"},
        {"eight characters that are not digits", {{"00080020", "ABCDEFGH"}}, "GH.EF.ABCD"},
        {"eight characters of two bytes each", {{"00080020", "абвгдежз"}}, "жз.де.абвг"},
        {"empty", {{"00080020", ""}}, ""},
        {"absent", {}, ""},
    };
    for (const auto& row : cases) EXPECT_EQ(displayDate(document(row.tags)), row.shown) << row.name;
}

// The name wins over a valid date and also stands in when the date is empty.
TEST(DICOMDocumentDisplay, NamesTheTeachingStudyInPlaceOfItsDate) {
    EXPECT_EQ(displayDate(lesson()), QStringLiteral("Учебная МРТ"));
    EXPECT_EQ(displayDate(lesson("")), QStringLiteral("Учебная МРТ"));
}

}  // namespace

}  // namespace varnholt
