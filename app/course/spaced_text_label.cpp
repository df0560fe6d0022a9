#include "course/spaced_text_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace varnholt {

SpacedTextLabel::SpacedTextLabel(const QString& text, const QFont& font, const QColor& colour, int lineGap,
                                 QWidget* parent)
    : QWidget(parent), text_(text), colour_(colour), lineGap_(lineGap) {
    setFont(font);
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SpacedTextLabel::layOut(int width, QPainter* paint) const {
    const QFontMetricsF metrics(font());
    qreal y = 0;
    bool first = true;
    for (const QString& paragraph : text_.split(u'\n')) {
        QTextLayout layout(paragraph, font());
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            if (!first) y += lineGap_;
            first = false;
            line.setPosition(QPointF(0, y));
            y += metrics.lineSpacing();
        }
        layout.endLayout();
        if (paint) layout.draw(paint, QPointF(0, 0));
    }
    return int(std::ceil(y));
}

int SpacedTextLabel::heightForWidth(int width) const { return layOut(width, nullptr); }

QSize SpacedTextLabel::sizeHint() const {
    // Each paragraph on one line: the row the label stands in decides where lines break.
    const QFontMetrics metrics(font());
    int width = 0;
    for (const QString& paragraph : text_.split(u'\n')) width = std::max(width, metrics.horizontalAdvance(paragraph));
    return {width + 1, heightForWidth(width + 1)};
}

QSize SpacedTextLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    int longest = 0;
    for (const QString& word : text_.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        longest = std::max(longest, metrics.horizontalAdvance(word));
    return {std::min(longest + 1, 240), metrics.height()};
}

void SpacedTextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(colour_);
    painter.setFont(font());
    layOut(width(), &painter);
}

}  // namespace varnholt
