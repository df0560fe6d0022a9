#pragma once
// The narrow columns beside the practice screen's field (the route, the optics): a
// vertical scroll area of a fixed width on the screen's own ground, holding one column of
// items under a spaced-out caption heading.
#include <QScrollArea>
#include <QString>

class QVBoxLayout;

namespace varnholt {

/// Makes `area` such a column (`name` its object name) and returns the layout of its
/// content, which has `padding` on every side, `spacing` between items and the heading
/// `heading` (bold caption-2, secondary colour, letters `letterSpacing` apart) first.
QVBoxLayout* makeSideColumn(QScrollArea& area, const QString& name, int width, int padding, int spacing,
                            const QString& heading, qreal letterSpacing);

}  // namespace varnholt
