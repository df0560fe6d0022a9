#include "video/operative_media_controller.h"

#include <algorithm>
#include <cmath>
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

QString OperativeMediaController::format(double seconds) {
    // Whole seconds, held in a range where the minutes still fit the integer.
    constexpr double kLargest = 1e15;
    const double whole = std::isfinite(seconds) && seconds > 0 ? std::floor(std::min(seconds, kLargest)) : 0;
    const auto total = static_cast<long long>(whole);
    return QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace varnholt
