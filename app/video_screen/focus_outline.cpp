/*
 * Strokes a rounded rectangle in the accent colour within the given area and restores the
 * painter's state afterwards.
 */
#include "video_screen/focus_outline.h"

#include <QPainter>
#include <QPen>

#include "theme/corvasse_theme.h"

namespace varnholt {

void paintFocusOutline(QPainter& painter, const QRectF& area, qreal radius) {
    constexpr qreal kWidth = 1.5;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(CorvasseTheme::accent(), kWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so the path moves in by 0.75; a radius of 9 becomes 8.25.
    const qreal inset = kWidth / 2;
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.restore();
}

}  // namespace varnholt
