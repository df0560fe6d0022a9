#pragma once
// Whether the name in a study and the name on a case card differ: compared without
// regard to letter case (Unicode case folding) and with nothing else forgiven — blanks,
// word order and ё against е all count.
#include <QString>

namespace varnholt {

inline bool patientNamesDiffer(const QString& studyName, const QString& cardName) {
    return studyName.toCaseFolded() != cardName.toCaseFolded();
}

}  // namespace varnholt
