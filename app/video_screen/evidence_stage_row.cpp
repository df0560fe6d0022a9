/*
 * Lays out a stage row once, in the constructor, as a line of labels inside a button. Later only
 * two things change: the flag that paintEvent turns into a coloured ground, and the visibility of
 * the mark. The child labels draw themselves, so the button's own painting is limited to what lies
 * beneath them.
 */
#include "video_screen/evidence_stage_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "simulator/training_stage.h"
#include "theme/corvasse_theme.h"
#include "theme/rounded_panel.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video_screen/focus_outline.h"

namespace varnholt {

namespace {

constexpr int kPadding = 9;
constexpr int kSpacing = 8;
constexpr int kMinimumHeight = 40;
constexpr int kIconFrameWidth = 19;
constexpr qreal kCornerRadius = 9;
constexpr qreal kShownOpacity = 0.16;

// The pixmap is rendered at the parent's pixel ratio as it is at the moment of the call.
QLabel* symbolImage(const QString& name, int side, const QColor& colour, QWidget* parent) {
    auto* image = new QLabel(parent);
    image->setPixmap(symbolPixmap(name, {side, side}, colour, parent->devicePixelRatioF()));
    image->setAlignment(Qt::AlignCenter);
    return image;
}

}  // namespace

EvidenceStageRow::EvidenceStageRow(const TrainingStage& stage, int position, QWidget* parent)
    : QAbstractButton(parent), stageID_(stage.id) {
    const QString title = QString::fromUtf8(stage.title.data(), static_cast<qsizetype>(stage.title.size()));
    // paintEvent never draws this text; the wrapped label below shows the title.
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click does not leave a focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    setMinimumHeight(kMinimumHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kSpacing);
    // Numbers are shown from 1 and padded to two digits: position 0 gives "01", position 11 gives
    // "12".
    row->addWidget(makeLabel(QStringLiteral("%1").arg(position + 1, 2, 10, QLatin1Char('0')),
                             themeMonospacedFont(TextStyle::caption), CorvasseTheme::muted(), this));
    const QFont callout = themeFont(TextStyle::callout);
    // Icons take the height of a text line, so they follow the font's size.
    const int side = QFontMetrics(callout).height();
    const auto toolIcon = varnholt::icon(stage.tool);
    QLabel* tool = symbolImage(QString::fromLatin1(toolIcon.data(), static_cast<qsizetype>(toolIcon.size())), side,
                               CorvasseTheme::text(), this);
    tool->setFixedWidth(kIconFrameWidth);
    row->addWidget(tool);
    QLabel* name = makeWrappedLabel(title, callout, CorvasseTheme::text(), this);
    row->addWidget(name, 1);
    mark_ = symbolImage(QStringLiteral("location.fill"), side, CorvasseTheme::mint(), this);
    mark_->setAccessibleName(QStringLiteral("Текущий этап тренировки"));
    // While hidden, the mark takes no room in the layout and the title gets its width.
    mark_->hide();
    row->addWidget(mark_);
    // Clicks must pass through the labels to reach the button. This runs last because it covers
    // only the children that exist by now.
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EvidenceStageRow::setShownStage(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    update();
}

// Asks for the mark's own state, so the answer holds even while the row itself is not on screen.
bool EvidenceStageRow::hasLocationMark() const { return !mark_->isHidden(); }

void EvidenceStageRow::setLocationMark(bool mark) { mark_->setVisible(mark); }

void EvidenceStageRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (shown_) {
        QColor ground = CorvasseTheme::systemMint();
        ground.setAlphaF(kShownOpacity);
        paintRoundedGround(painter, QRectF(rect()), kCornerRadius, ground);
    }
    if (hasFocus()) paintFocusOutline(painter, QRectF(rect()), kCornerRadius);
}

}  // namespace varnholt
