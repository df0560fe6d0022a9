#pragma once
// The de-identified copy of a doctor's debrief that goes to the assistant's queue for an
// expert's review: the comment with the patient's full name masked, and a context line
// that names the case only by its pseudonym.
#include <QString>

#include "cases/case_records.h"

namespace varnholt {

/// Stands in for the patient's full name in a draft.
inline constexpr char16_t kPatientPlaceholder[] = u"[пациент]";

/// `comment` with every occurrence of `fullName`, in any letter case, replaced by the
/// placeholder. Only the whole name is masked; a surname written alone stays. An empty
/// name masks nothing.
QString deidentifiedDraft(const QString& comment, const QString& fullName);

/// "Случай <pseudonym>, версия <number>, <level>, <side>, <root>. Требуется проверка
/// обезличивания и клинический разбор." — never the name.
QString draftContext(const PatientRehearsal& patient, const RehearsalAttempt& version);

}  // namespace varnholt
