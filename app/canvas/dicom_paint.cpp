/*
 * Builds fonts and pens and lays out short texts of one or more lines. textSize and drawText share
 * the same line splitting and font metrics, so a box or centre computed by the first fits what the
 * second draws; changing one means changing the other. The text helpers leave their font, pen and
 * brush set on the painter.
 */
#include "canvas/dicom_paint.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QStringList>

#include <algorithm>

#include "theme/theme_fonts.h"

namespace varnholt {

QFont canvasFont(int size, QFont::Weight weight, bool monospaced) {
    return monospaced ? themeMonospacedFontOfSize(size, weight) : themeFontOfSize(size, weight);
}

QPen dashedPen(const QColor& color, double width, double on, double off) {
    QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // At width 2, a dash of 6 and a gap of 4 points become {3, 2}. The width is a divisor and must
    // not be zero.
    pen.setDashPattern({on / width, off / width});
    return pen;
}

QSizeF textSize(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    // Empty text still splits into one empty line, so its height is that of one line and its width
    // 0.
    return {width, metrics.height() + metrics.lineSpacing() * static_cast<double>(lines.size() - 1)};
}

void drawText(QPainter& painter, const QFont& font, const QColor& color, QPointF topLeft, const QString& text) {
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    QPointF at = topLeft;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        painter.drawText(QRectF(at, QSizeF(metrics.horizontalAdvance(line), metrics.height())),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
        at.ry() += metrics.lineSpacing();
    }
}

void drawCentredText(QPainter& painter, const QFont& font, const QColor& color, QPointF centre, const QString& text) {
    const QSizeF size = textSize(font, text);
    // The block is centred as a whole; shorter lines stay left-aligned within it.
    drawText(painter, font, color, centre - QPointF(size.width() / 2, size.height() / 2), text);
}

void drawBoxedLabel(QPainter& painter, const QFont& font, const QColor& color, QPointF topLeft, const QString& text,
                    QMarginsF grow, double radius, double opacity) {
    const QRectF box(topLeft, textSize(font, text));
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Qt::black, opacity));
    // The box grows outwards, so topLeft remains the corner of the text, not of the box.
    painter.drawRoundedRect(box.marginsAdded(grow), radius, radius);
    painter.setBrush(Qt::NoBrush);
    drawText(painter, font, color, topLeft, text);
}

}  // namespace varnholt
