#include "video/operative_media_controller.h"

#include <cstring>

namespace varnholt {

void OperativeMediaController::setSourceID(const QString& sourceID) {
    if (sourceID_ == sourceID) return;
    sourceID_ = sourceID;
    emit sourceIDChanged();
}

void OperativeMediaController::setTime(double seconds) {
    // Bitwise comparison, so that NaN written over NaN counts as equal.
    if (std::memcmp(&time_, &seconds, sizeof seconds) == 0) return;
    time_ = seconds;
    emit timeChanged();
}

}  // namespace varnholt
