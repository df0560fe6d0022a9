/*
 * Joins four of the card's fields into one line; an empty field still leaves its separator, so the
 * positions stay readable.
 */
#include "case_screen/case_summary.h"

#include <QStringList>

#include "cases/case_records.h"
#include "platform/utf8_text.h"

namespace varnholt {

QString caseSummary(const PatientRehearsal& patient) {
    return QStringList{platform::utf8Text(patient.pseudonym()), platform::utf8Text(patient.level),
                       platform::utf8Text(patient.side), platform::utf8Text(patient.root)}
        .join(QStringLiteral(" · "));
}

}  // namespace varnholt
