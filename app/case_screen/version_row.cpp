/*
 * Lays out one clickable version row once and later changes only its texts and its ground. The
 * constructor makes the labels empty and ends with setVersion, which derives the texts from the
 * record, so the first display and later updates run through the same code. Whether the row is
 * open is kept apart from the texts: setOpen changes the ground alone.
 */
#include "case_screen/version_row.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "cases/attempt_assessment.h"
#include "platform/timestamp_time.h"
#include "platform/utf8_text.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kPadding = 18;
constexpr int kSpacing = 9;
constexpr qreal kRadius = 14;
constexpr qreal kOpenOpacity = 0.1;
constexpr qreal kClosedOpacity = 0.035;

// An open row gets the mint at opacity 0.1, a closed one white at 0.035, so what lies behind shows
// through both. The constructor passes false to match the initial value of open_.
GroundColours groundFor(bool open) {
    QColor ground = open ? CorvasseTheme::systemMint() : QColor(Qt::white);
    ground.setAlphaF(open ? kOpenOpacity : kClosedOpacity);
    return brighteningGround(ground);
}

}  // namespace

// QString::number ignores the locale, so 1200 stays "1200" without a group separator. With 3 of 8
// stages, 12 actions and 5 rejections the text is "3/8 этапов · 12 записей · 5
// событий/отклонений".
QString versionCounters(const AttemptAssessment& assessment) {
    return QString::number(assessment.completedStages) + QStringLiteral("/") + QString::number(assessment.totalStages) +
           QStringLiteral(" этапов · ") + QString::number(assessment.recordedActions) + QStringLiteral(" записей · ") +
           QString::number(assessment.rejectedActions) + QStringLiteral(" событий/отклонений");
}

// A moment that has no local time gives an empty string, which leaves the date label blank.
QString versionDate(Timestamp moment) {
    const std::optional<QDateTime> local = platform::localDateTime(moment);
    return local ? platform::russianLocale().toString(local->date(), QLocale::ShortFormat) : QString();
}

VersionRow::VersionRow(const RehearsalAttempt& version, QWidget* parent)
    : GroundButton(groundFor(false), kRadius, parent), versionID_(version.id) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(kSpacing);
    title_ = new SymbolLabel(QStringLiteral("square.stack.3d.up"), QString(), themeFont(TextStyle::headline),
                             CorvasseTheme::text(), this);
    heading->addWidget(title_, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    date_ = makeLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::text(), this);
    heading->addWidget(date_, 0, Qt::AlignVCenter);
    column->addLayout(heading);

    verdict_ = makeWrappedLabel(QString(), themeFont(TextStyle::subheadline), CorvasseTheme::text(), this);
    column->addWidget(verdict_);
    counters_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    column->addWidget(counters_);
    model_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption2), CorvasseTheme::muted(), this);
    column->addWidget(model_);
    setVersion(version);
}

void VersionRow::setVersion(const RehearsalAttempt& version) {
    const QString title = QStringLiteral("Версия ") + QString::number(version.number);
    title_->setText(title);
    setText(title);
    setAccessibleName(title);
    date_->setText(versionDate(version.createdAt));
    // Computed afresh from the record on each call; the verdict and the counters share this one
    // result, so they cannot disagree.
    const AttemptAssessment assessment = assessAttempt(version);
    verdict_->setText(platform::utf8Text(assessmentTitle(assessment)));
    counters_->setText(versionCounters(assessment));
    model_->setText(QStringLiteral("Модель: ") + platform::utf8Text(version.modelID));
}

void VersionRow::setOpen(bool open) {
    // A repeated call with the same state leaves the ground untouched.
    if (open_ == open) return;
    open_ = open;
    setGround(groundFor(open));
}

// Reads the labels back, so it gives what is on screen, including the "Модель: " prefix.
QStringList VersionRow::texts() const {
    return {title_->text(), date_->text(), verdict_->text(), counters_->text(), model_->text()};
}

}  // namespace varnholt
