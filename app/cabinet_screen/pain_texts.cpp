/*
 * Formats a pain record's optional date and score for display, each with its own placeholder when
 * the value is missing. A date goes from parsed instant to milliseconds since the epoch to Moscow
 * time, and a score first has its number of decimals worked out.
 */
#include "cabinet_screen/pain_texts.h"

#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <cmath>

#include "cabinet/internet_date.h"

namespace varnholt {

namespace {

const QString kPainDatePattern = QStringLiteral("dd.MM.yyyy HH:mm 'МСК'");

// Hundredths of scores beyond this are no longer exact in a double; such a score is shown
// without fraction.
constexpr double kLargestFractionedScore = 1e15;

int fractionDigits(double score) {
    if (!std::isfinite(score) || std::fabs(score) >= kLargestFractionedScore) return 0;
    const long long hundredths = std::llround(score * 100.0);
    if (hundredths % 100 == 0) return 0;
    return hundredths % 10 == 0 ? 1 : 2;
}

}  // namespace

QString painDate(const std::optional<std::string>& text) {
    if (!text || text->empty()) return QStringLiteral("Дата не указана");
    const std::optional<std::chrono::system_clock::time_point> instant = parseInternetDate(*text);
    if (!instant) return QString::fromStdString(*text);

    static const QTimeZone moscow("Europe/Moscow");
    static const QLocale russian(QStringLiteral("ru_RU"));
    // Parts of a second below a millisecond are cut off here; the pattern shows minutes at the
    // finest.
    const qint64 milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(instant->time_since_epoch()).count();
    return russian.toString(QDateTime::fromMSecsSinceEpoch(milliseconds, moscow), kPainDatePattern);
}

QString painScore(std::optional<double> score, const QLocale& locale) {
    if (!score) return QStringLiteral("—");
    return locale.toString(*score, 'f', fractionDigits(*score)) + QStringLiteral("/10");
}

}  // namespace varnholt
