/*
 * Keeps the whole text in fullText_ and gives QLabel only the part that fits. A new text, a resize
 * and a font change each run elide(); the size hints are measured from fullText_ or the ellipsis,
 * not from the shown part, so a cut label still asks for its full width.
 */
#include "theme/elided_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>

#include "theme/plain_tool_tip.h"
#include "theme/theme_widgets.h"

namespace varnholt {

ElidedLabel::ElidedLabel(const QFont& font, const QColor& colour, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFont(font);
    setForeground(this, colour);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text) {
    if (text == fullText_) return;
    fullText_ = text;
    elide();
    updateGeometry();
}

QSize ElidedLabel::lineSize(const QString& text) const {
    const QMargins margins = contentsMargins();
    // The whole fractional advance, rounded up: a width the text is not elided at.
    const int advance = qCeil(QFontMetricsF(font()).horizontalAdvance(text));
    return {advance + margins.left() + margins.right() + 2 * margin(),
            fontMetrics().height() + margins.top() + margins.bottom() + 2 * margin()};
}

QSize ElidedLabel::sizeHint() const { return lineSize(fullText_); }

QSize ElidedLabel::minimumSizeHint() const { return lineSize(QStringLiteral("…")); }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        elide();
        updateGeometry();
    }
}

void ElidedLabel::elide() {
    // Takes off the same insets that lineSize() adds. With no contents margins, a margin of 2 and
    // an advance of 100, the hint is 104 and 100 is left here.
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideRight, contentsRect().width() - 2 * margin());
    if (shown != text()) setText(shown);
    setToolTip(shown == fullText_ ? QString() : plainToolTip(fullText_));
}

}  // namespace varnholt
