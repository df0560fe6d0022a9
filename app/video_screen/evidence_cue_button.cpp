/*
 * Draws one moment of the recording as a clickable row made of child labels on a painted ground.
 * The labels supply the visible text and the row's size, while the button itself paints only the
 * ground and the focus outline. The child labels pass mouse events through, so a press anywhere on
 * the row reaches the button. Symbol and text colours follow the enabled state through
 * refreshSymbol.
 */
#include "video_screen/evidence_cue_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "theme/corvasse_theme.h"
#include "theme/rounded_panel.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video_screen/focus_outline.h"

namespace varnholt {

namespace {

constexpr int kPadding = 10;
constexpr int kSpacing = 10;
constexpr qreal kCornerRadius = 9;
constexpr qreal kGroundOpacity = 0.09;

}  // namespace

EvidenceCueButton::EvidenceCueButton(const CorvasseEvidence::Cue& cue, QWidget* parent)
    : QAbstractButton(parent), cue_(cue) {
    const QString time = cue.time();
    // The button's own text is never painted; it serves as the accessible name, while the labels
    // below show the same time and title.
    setText(time + QStringLiteral(" · ") + cue.title);
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click does not leave a focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kSpacing);
    symbol_ = new QLabel(this);
    // The symbol is a square as high as a title3 line. Its size must be fixed before refreshSymbol
    // runs, because the pixmap is made to fit symbol_->size().
    const int side = QFontMetrics(themeFont(TextStyle::title3)).height();
    symbol_->setFixedSize(side, side);
    row->addWidget(symbol_, 0, Qt::AlignTop);
    row->addWidget(makeLabel(time, themeMonospacedFontOfSize(textStylePixelSize(TextStyle::callout), QFont::Normal),
                             CorvasseTheme::text(), this));
    row->addWidget(makeWrappedLabel(cue.title, themeFont(TextStyle::callout), CorvasseTheme::text(), this), 1);
    // This must follow the creation of the labels: a child added later would take the clicks
    // itself.
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    refreshSymbol();
}

void EvidenceCueButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor ground = CorvasseTheme::muted();
    ground.setAlphaF(kGroundOpacity);
    paintRoundedGround(painter, QRectF(rect()), kCornerRadius, ground);
    if (hasFocus()) paintFocusOutline(painter, QRectF(rect()), kCornerRadius);
}

void EvidenceCueButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // Qt sends this event only when the state really changes, which is why the constructor calls
    // refreshSymbol once for the initial look.
    if (event->type() == QEvent::EnabledChange) refreshSymbol();
}

void EvidenceCueButton::refreshSymbol() {
    const QColor colour = isEnabled() ? CorvasseTheme::mint() : CorvasseTheme::muted();
    symbol_->setPixmap(symbolPixmap(QStringLiteral("play.circle.fill"), symbol_->size(), colour, devicePixelRatioF()));
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label != symbol_) setForeground(label, isEnabled() ? CorvasseTheme::text() : CorvasseTheme::muted());
    }
}

}  // namespace varnholt
