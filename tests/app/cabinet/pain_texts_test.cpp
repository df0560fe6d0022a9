// The date and score texts of the pain maps: dates in Moscow time whatever the computer's
// zone, scores in the user's locale.
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "cabinet_screen/pain_texts.h"

namespace varnholt {
namespace {

/// Runs the test body in the time zone `zone` and puts the process's zone back afterwards.
class ProcessZone {
public:
    explicit ProcessZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), saved_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ProcessZone() {
        if (had_)
            qputenv("TZ", saved_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray saved_;
};

TEST(PainTexts, DatesInMoscowTimeWhateverTheZone) {
    const struct {
        std::optional<std::string> text;
        QString shown;
    } cases[] = {
        {"2025-03-14T06:05:00Z", QStringLiteral("14.03.2025 09:05 МСК")},
        {"2025-03-14T06:05:00.123Z", QStringLiteral("14.03.2025 09:05 МСК")},
        {"2025-03-14T09:05:59+03:00", QStringLiteral("14.03.2025 09:05 МСК")},
        {"2025-12-31T22:30:00-01:00", QStringLiteral("01.01.2026 02:30 МСК")},  // the next day and year
        {"2025-07-01T21:00:00Z", QStringLiteral("02.07.2025 00:00 МСК")},       // no summer time in Moscow
        {"вчера вечером", QStringLiteral("вчера вечером")},
        {"2025-03-14 06:05:00Z", QStringLiteral("2025-03-14 06:05:00Z")},
        {"2025-03-14", QStringLiteral("2025-03-14")},
        {"", QStringLiteral("Дата не указана")},
        {std::nullopt, QStringLiteral("Дата не указана")},
    };
    for (const char* zone : {"UTC", "Asia/Vladivostok", "America/New_York"}) {
        const ProcessZone inZone(zone);
        for (const auto& c : cases) EXPECT_EQ(painDate(c.text), c.shown) << zone << " " << c.text.value_or("none");
    }
}

TEST(PainTexts, ScoresOutOfTen) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        std::optional<double> score;
        QLocale locale;
        QString shown;
    } cases[] = {
        {6.5, russian, QStringLiteral("6,5/10")},    {6.5, english, QStringLiteral("6.5/10")},
        {7, russian, QStringLiteral("7/10")},        {10, russian, QStringLiteral("10/10")},
        {0, russian, QStringLiteral("0/10")},        {3.25, russian, QStringLiteral("3,25/10")},
        {3.126, russian, QStringLiteral("3,13/10")},  // at most two fraction digits
        {6.999, russian, QStringLiteral("7/10")},     // rounds to a whole score
        {4.10, russian, QStringLiteral("4,1/10")},   {std::nullopt, russian, QStringLiteral("—")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(painScore(c.score, c.locale), c.shown)
            << c.score.value_or(-1) << " " << c.locale.name().toStdString();
}

}  // namespace
}  // namespace varnholt
