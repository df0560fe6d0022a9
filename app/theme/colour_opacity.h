#pragma once
// A theme colour drawn with another opacity (grounds, strokes and glows at a fraction).
#include <QColor>

namespace varnholt {

inline QColor withOpacity(QColor colour, qreal opacity) {
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

}  // namespace varnholt
