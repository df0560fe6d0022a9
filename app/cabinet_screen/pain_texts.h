#pragma once
// The date and score texts that every pain-map view shows the same way: dates always in
// Moscow time, scores in the user's locale out of 10.
#include <QLocale>
#include <QString>
#include <optional>
#include <string>

#include "platform/timestamp_time.h"

namespace varnholt {

/// "14.03.2025 09:05 МСК" for an internet date-time with or without fractional seconds,
/// whatever the computer's time zone; "Дата не указана" for none or empty text; any other
/// text unchanged.
QString painDate(const std::optional<std::string>& text);
/// "7/10", "6,5/10" in the program's Russian locale: at most two fraction digits, none when whole;
/// "—" for none.
QString painScore(std::optional<double> score, const QLocale& locale = platform::russianLocale());

}  // namespace varnholt
