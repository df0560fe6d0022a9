/*
 * Draws a help glyph in a square of 32 by 32 units, which paintEvent scales to the widget.
 * paintEvent paints the plate, sets the drawing pen and then calls drawMouse when a button is
 * marked or drawNamed otherwise. Both helpers rely on that pen and set none themselves. The name
 * and the marked button are fixed at construction, so nothing here has to request a repaint.
 */
#include "dicom_screen/dicom_help_glyph.h"

#include <QPainter>
#include <QPainterPath>

#include "theme/corvasse_theme.h"

namespace varnholt {

namespace {

constexpr double kUnits = 32;

// Fills the left button for 0, the right one for 1 and the middle one for any other number.
void drawMouse(QPainter& painter, int marked) {
    const QRectF body(9, 5, 14, 22);
    QPainterPath outline;
    outline.addRoundedRect(body, 7, 7);
    const QRectF left(9, 5, 7, 9), right(16, 5, 7, 9);
    QPainterPath top;
    top.addRect(marked == 0 ? left : marked == 1 ? right : QRectF(14.5, 7, 3, 5));
    // Intersecting with the outline trims the button's rectangle to the rounded corner of the
    // body. The fill goes first so that the lines drawn next stay whole on top of it.
    painter.fillPath(outline.intersected(top), CorvasseTheme::mint());
    painter.drawPath(outline);
    painter.drawLine(QPointF(9, 14), QPointF(23, 14));
    painter.drawLine(QPointF(16, 5), QPointF(16, 14));
}

void drawNamed(QPainter& painter, const QString& name) {
    if (name == QLatin1String("help")) {
        painter.drawEllipse(QRectF(7, 7, 18, 18));
        // drawArc counts in sixteenths of a degree, and a negative span runs clockwise. The hook
        // starts at the left, passes over the top and ends at the bottom of its box, at (16,
        // 16.5), where the stem begins.
        painter.drawArc(QRectF(12.5, 10.5, 7, 6), 180 * 16, -270 * 16);
        painter.drawLine(QPointF(16, 16.5), QPointF(16, 19));
        // A point takes the pen's width and round cap, which makes it the dot of the question
        // mark.
        painter.drawPoint(QPointF(16, 22));
    } else if (name == QLatin1String("browse")) {
        // Three overlapping sheets with corners at (8, 14), (11, 11) and (14, 8), each a step up
        // and to the right.
        for (int i = 0; i < 3; ++i) painter.drawRoundedRect(QRectF(8 + 3 * i, 14 - 3 * i, 12, 12), 2, 2);
    } else if (name == QLatin1String("folder")) {
        QPainterPath folder;
        folder.moveTo(6, 10);
        folder.lineTo(13, 10);
        folder.lineTo(15, 12);
        folder.lineTo(26, 12);
        folder.lineTo(26, 24);
        folder.lineTo(6, 24);
        folder.closeSubpath();
        painter.drawPath(folder);
    } else if (name == QLatin1String("grid")) {
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) painter.drawRect(QRectF(7 + 9.5 * column, 7 + 9.5 * row, 8, 8));
    } else if (name == QLatin1String("zoom")) {
        painter.drawEllipse(QRectF(7, 7, 13, 13));
        painter.drawLine(QPointF(18, 18), QPointF(25, 25));
    } else if (name == QLatin1String("window")) {
        painter.drawEllipse(QRectF(7, 7, 18, 18));
        QPainterPath half;
        half.moveTo(16, 7);
        // Unlike drawArc, arcTo takes whole degrees: from the top, 180 degrees counter-clockwise,
        // which is the left half. Filling closes the path along the vertical diameter.
        half.arcTo(QRectF(7, 7, 18, 18), 90, 180);
        painter.fillPath(half, painter.pen().color());
    } else if (name == QLatin1String("mpr")) {
        painter.drawRect(QRectF(7, 7, 18, 18));
        painter.drawLine(QPointF(16, 7), QPointF(16, 25));
        painter.drawLine(QPointF(7, 16), QPointF(25, 16));
    } else if (name == QLatin1String("overlays")) {
        painter.drawRect(QRectF(6, 8, 20, 16));
        painter.drawLine(QPointF(9, 12), QPointF(15, 12));
        painter.drawLine(QPointF(17, 20), QPointF(23, 20));
    } else if (name == QLatin1String("length")) {
        painter.drawLine(QPointF(7, 23), QPointF(25, 9));
        painter.drawEllipse(QPointF(7, 23), 1.5, 1.5);
        painter.drawEllipse(QPointF(25, 9), 1.5, 1.5);
    } else {
        // An unknown name still gives a visible mark, a plain circle, instead of an empty plate.
        painter.drawEllipse(QRectF(10, 10, 12, 12));
    }
}

}  // namespace

DICOMHelpGlyph::DICOMHelpGlyph(const QString& name, std::optional<int> markedButton, int side, QWidget* parent)
    : QWidget(parent), name_(name), markedButton_(markedButton) {
    setFixedSize(side, side);
    setAccessibleName(name);
}

void DICOMHelpGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale too: at a side of 30 the factor is 30 / 32 = 0.9375, so the 1.6 unit pen
    // draws 1.5 pixels wide.
    painter.scale(width() / kUnits, height() / kUnits);
    QPainterPath plate;
    // The inset of one unit leaves room for the outer half of the outline, which the widget's edge
    // would otherwise cut off.
    plate.addRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
    painter.fillPath(plate, CorvasseTheme::panel());
    painter.setPen(QPen(CorvasseTheme::line(), 1));
    painter.drawPath(plate);
    painter.setPen(QPen(CorvasseTheme::text(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (markedButton_)
        drawMouse(painter, *markedButton_);
    else
        drawNamed(painter, name_);
}

}  // namespace varnholt
