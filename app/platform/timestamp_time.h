#pragma once
// A record's moment (Timestamp) as the user's local date and time, and the locale the
// program writes dates in.
#include <QDateTime>
#include <QLocale>

#include <optional>

#include "simulator/timestamp.h"

namespace varnholt::platform {

/// The Russian locale of the user interface.
QLocale russianLocale();

/// `moment` in the machine's time zone, to the millisecond; nothing for a moment that is
/// not finite or lies beyond what a date can hold (from the year 10000 on, either way).
std::optional<QDateTime> localDateTime(Timestamp moment);

}  // namespace varnholt::platform
