/*
 * Chooses which of a card's sealed studies are listed, optionally narrowed to one rehearsal
 * version, and writes the detail line for a study.
 */
#include "case_screen/case_study_items.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

#include "platform/timestamp_time.h"

namespace varnholt {

namespace {

// A version without a recorded list matches no study, so listedStudies returns nothing for it.
bool recordedBy(const RehearsalAttempt& version, const UUID& studyID) {
    if (!version.studyIDs) return false;
    return std::find(version.studyIDs->begin(), version.studyIDs->end(), studyID) != version.studyIDs->end();
}

}  // namespace

std::vector<DICOMAttachment> listedStudies(const PatientRehearsal& patient,
                                           const std::optional<RehearsalAttempt>& version) {
    std::vector<DICOMAttachment> listed;
    if (!patient.studies) return listed;
    // Walks the stored list backwards without comparing dates: studies stored as A, B, C are
    // listed as C, B, A.
    for (auto study = patient.studies->rbegin(); study != patient.studies->rend(); ++study) {
        if (study->caseID != patient.id) continue;
        if (version && !recordedBy(*version, study->id)) continue;
        listed.push_back(*study);
    }
    return listed;
}

QString studyDetailLine(const DICOMAttachment& attachment) {
    const std::optional<QDateTime> added = platform::localDateTime(attachment.createdAt);
    // If the time cannot be converted, the line simply ends after "добавлено ". QString::number
    // adds no group separators, so 1200 files read "1200".
    return QStringLiteral("Файлов ") + QString::number(attachment.count) + QStringLiteral(" · добавлено ") +
           (added ? platform::russianLocale().toString(*added, QLocale::ShortFormat) : QString());
}

}  // namespace varnholt
