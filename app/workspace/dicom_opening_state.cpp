/*
 * Returns changed copies of the opening state; a download builds on the import start, then sets
 * its own fields, and both leave the filter, source label and study identity alone.
 */
#include "workspace/dicom_opening_state.h"

#include <utility>

namespace varnholt {

DICOMOpeningState importStarted(DICOMOpeningState opening) {
    opening.error.reset();
    opening.busy = true;
    opening.progress = 0;
    return opening;
}

DICOMOpeningState downloadStarted(DICOMOpeningState opening) {
    opening = importStarted(std::move(opening));
    opening.hasOpened = true;
    opening.remoteURL.clear();
    opening.status = QStringLiteral("Загрузка исследования…");
    return opening;
}

}  // namespace varnholt
