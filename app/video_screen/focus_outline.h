#pragma once
// The keyboard-focus outline of the evidence sheet's rows: a thin accent line inside the
// row's rounded edge.
#include <QRectF>

class QPainter;

namespace varnholt {

void paintFocusOutline(QPainter& painter, const QRectF& area, qreal radius);

}  // namespace varnholt
