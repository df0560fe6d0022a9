#pragma once
// The name-free line that stands under a case card's name in the list and in the card's
// header: "pseudonym · level · side · root".
#include <QString>

namespace varnholt {

struct PatientRehearsal;

QString caseSummary(const PatientRehearsal& patient);

}  // namespace varnholt
