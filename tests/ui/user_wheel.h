#pragma once
// A scroll of the user's, delivered as the window system delivers one: to the widget
// under the pointer, then to each parent in turn until one accepts it. (A wheel event
// sent by hand is not spontaneous and stays with its receiver.)
#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace varnholt::test {

/// Scrolls over the centre of `widget` by `angleDelta` (eighths of a degree) and, from a
/// trackpad, `pixelDelta` points.
inline void userWheel(QWidget* widget, QPoint angleDelta, QPoint pixelDelta = {}) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent event(at, widget->mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
}

}  // namespace varnholt::test
