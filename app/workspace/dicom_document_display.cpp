/*
 * Reads a few tags of a document to pick the text shown for it, with the teaching study tested
 * before any date is formatted.
 */
#include "workspace/dicom_document_display.h"

#include "dicom/dicom_tag_keys.h"
#include "spider_lesson_constants.h"

#include <QList>

namespace varnholt {

bool isSpiderLesson(const DICOMDocument& document) {
    const auto patientID = document.tag(tag_key::kPatientID);
    const std::string_view derivation = document.tag(tag_key::kDerivationDescription).value_or(std::string_view{});
    // A missing Patient ID is an empty optional and compares unequal to the text, so such a
    // document is not the lesson.
    return patientID == "SPIDER-029" && derivation.find(kSpiderDatasetIdentifier) != std::string_view::npos;
}

QString displayDate(const DICOMDocument& document) {
    if (isSpiderLesson(document)) return QStringLiteral("Учебная МРТ");
    const std::string_view studyDate = document.tag(tag_key::kStudyDate).value_or(std::string_view{});
    const QString date = QString::fromUtf8(studyDate.data(), qsizetype(studyDate.size()));
    // Characters, not bytes or UTF-16 units, are counted and cut.
    const QList<uint> characters = date.toUcs4();
    if (characters.size() != 8) return date;
    const auto piece = [&](qsizetype from, qsizetype count) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData() + from), count);
    };
    // 20240315 becomes 15.03.2024. Only the length is checked, so any eight characters are
    // rearranged this way.
    return piece(6, 2) + u'.' + piece(4, 2) + u'.' + piece(0, 4);
}

}  // namespace varnholt
