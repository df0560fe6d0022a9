/*
 * Two independent text builders without shared state: one masks a name inside free text, the other
 * sets card and version fields into a fixed sentence. Neither changes its arguments.
 */
#include "case_screen/debrief_draft.h"

#include "platform/utf8_text.h"

namespace varnholt {

QString deidentifiedDraft(const QString& comment, const QString& fullName) {
    // QString::replace with an empty pattern would put the placeholder between every
    // two characters.
    if (fullName.isEmpty()) return comment;
    // replace() edits in place, hence the copy. With the name "Ab C", the text "ab c, ok" becomes
    // "[пациент], ok".
    QString draft = comment;
    return draft.replace(fullName, QString::fromUtf16(kPatientPlaceholder), Qt::CaseInsensitive);
}

QString draftContext(const PatientRehearsal& patient, const RehearsalAttempt& version) {
    using platform::utf8Text;
    return QStringLiteral("Случай ") + utf8Text(patient.pseudonym()) + QStringLiteral(", версия ") +
           QString::number(version.number) + QStringLiteral(", ") + utf8Text(patient.level) + QStringLiteral(", ") +
           utf8Text(patient.side) + QStringLiteral(", ") + utf8Text(patient.root) +
           QStringLiteral(". Требуется проверка обезличивания и клинический разбор.");
}

}  // namespace varnholt
