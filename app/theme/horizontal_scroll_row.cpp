#include "theme/horizontal_scroll_row.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace varnholt {

namespace {

/// Qt's angle of one wheel notch, in eighths of a degree.
constexpr int kNotchAngle = 120;

/// The movement along the axis the scroll moved more on.
int dominant(QPoint delta) { return std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y(); }

/// How far a scroll moves the row towards its end, in points: a trackpad by its pixel
/// delta, a wheel by `notch` points a notch. A positive delta (a wheel turned away from
/// the user) shows what lies before.
int scrollStep(QPoint pixelDelta, QPoint angleDelta, int notch) {
    if (!pixelDelta.isNull()) return -dominant(pixelDelta);
    return -dominant(angleDelta) * notch / kNotchAngle;
}

}  // namespace

HorizontalScrollRow::HorizontalScrollRow(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
}

void HorizontalScrollRow::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = horizontalScrollBar();
    const int step =
        scrollStep(event->pixelDelta(), event->angleDelta(), QApplication::wheelScrollLines() * bar->singleStep());
    if (bar->maximum() <= bar->minimum() || step == 0) {
        event->ignore();
        return;
    }
    bar->setValue(bar->value() + step);
    event->accept();
}

}  // namespace varnholt
