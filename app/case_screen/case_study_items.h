#pragma once
// Which sealed studies a studies panel lists and the line under each title.
#include <QString>

#include <optional>
#include <vector>

#include "cases/case_records.h"

namespace varnholt {

/// The studies of `patient` whose `caseID` is the card's, newest first; with a `version`
/// only those among its `studyIDs` (none when the version recorded no list).
std::vector<DICOMAttachment> listedStudies(const PatientRehearsal& patient,
                                           const std::optional<RehearsalAttempt>& version);

/// "Файлов N · добавлено <date time>": the count in plain digits, the moment of sealing in
/// local time as a numeric Russian date and a short time.
QString studyDetailLine(const DICOMAttachment& attachment);

}  // namespace varnholt
