/*
 * Converts a moment in Unix seconds to a local QDateTime, rounded to the millisecond.
 */
#include "platform/timestamp_time.h"

#include <cmath>

namespace varnholt::platform {

QLocale russianLocale() { return QLocale(QLocale::Russian, QLocale::Russia); }

std::optional<QDateTime> localDateTime(Timestamp moment) {
    const double millis = std::round(moment.unixSeconds() * 1000);
    constexpr double kLargest = 253402300800000.0;  // 10000-01-01 in milliseconds
    // This must precede the cast: converting a NaN or out-of-range double to qint64 is undefined
    // behaviour.
    if (!std::isfinite(millis) || std::abs(millis) >= kLargest) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(millis)).toLocalTime();
}

}  // namespace varnholt::platform
