#pragma once
// The lines of a list row of the atlas screen: each one line of text in its own font and
// colour, cut with "…" where the row is too narrow. A row's height depends on its fonts
// only, so every row of a list has the same height.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace varnholt {

struct AtlasRowLine {
    QString text;
    QFont font;
    QColor colour;
};

/// The height of the lines stacked with `spacing` between them.
int atlasRowLinesHeight(const std::vector<AtlasRowLine>& lines, int spacing);

/// Paints the lines from the top of `area` down, each cut to the width of `area`.
void paintAtlasRowLines(QPainter& painter, const QRect& area, const std::vector<AtlasRowLine>& lines, int spacing);

}  // namespace varnholt
