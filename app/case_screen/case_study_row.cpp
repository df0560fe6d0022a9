/*
 * Lays out one study as two text lines and a trailing control. The progress bar and both buttons
 * are created up front, and setControl switches between them by visibility alone, so the layout is
 * never rebuilt. Button presses leave the row as signals; it starts and stops no transfer itself.
 */
#include "case_screen/case_study_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "case_screen/case_study_items.h"
#include "platform/utf8_text.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/fraction_bar.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kProgressWidth = 105;
constexpr int kLineSpacing = 4;

}  // namespace

// The attachment is copied into the row, so openRequested can pass it on later without relying on
// the caller's object.
CaseStudyRow::CaseStudyRow(const DICOMAttachment& attachment, QWidget* parent)
    : QWidget(parent), attachment_(attachment) {
    setObjectName(QString::fromStdString(attachment.id.text()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(kLineSpacing);
    title_ = makeWrappedLabel(platform::utf8Text(attachment.title), themeFont(TextStyle::subheadline),
                              CorvasseTheme::text(), this);
    detail_ =
        makeWrappedLabel(studyDetailLine(attachment), themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    lines->addWidget(title_);
    lines->addWidget(detail_);
    row->addLayout(lines, 1);

    progress_ = makeFractionBar(kProgressWidth, this);
    // The bar and the cancel button start hidden, so a row shows "Открыть" until the first
    // setControl call.
    progress_->hide();
    row->addWidget(progress_, 0, Qt::AlignVCenter);

    cancel_ = new CorvasseButton(QStringLiteral("Отмена"), QStringLiteral("xmark.circle"), this);
    cancel_->hide();
    connect(cancel_, &QAbstractButton::clicked, this, &CaseStudyRow::cancelRequested);
    row->addWidget(cancel_, 0, Qt::AlignVCenter);

    open_ = new CorvasseButton(QStringLiteral("Открыть"), QStringLiteral("square.stack.3d.up"), this);
    connect(open_, &QAbstractButton::clicked, this, [this] { emit openRequested(attachment_); });
    row->addWidget(open_, 0, Qt::AlignVCenter);
}

// The presence of `progress`, not its value, decides the state: 0.0 already shows the bar and
// hides "Открыть". With 0.4 and offersCancel the bar and "Отмена" appear; offersCancel without
// progress shows no cancel button.
void CaseStudyRow::setControl(const StudyRowControl& control) {
    progress_->setVisible(control.progress.has_value());
    if (control.progress) showFraction(progress_, *control.progress);
    cancel_->setVisible(control.progress && control.offersCancel);
    open_->setVisible(!control.progress);
    // Set on every call, even while the button is hidden, so no enabled state is left over from an
    // earlier control.
    open_->setEnabled(control.opens);
}

}  // namespace varnholt
