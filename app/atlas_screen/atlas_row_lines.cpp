/*
 * Measures and paints a row's stacked text lines; both functions step by font height plus spacing,
 * so a row sized by the first holds what the second paints.
 */
#include "atlas_screen/atlas_row_lines.h"

#include <QFontMetrics>
#include <QPainter>

namespace varnholt {

int atlasRowLinesHeight(const std::vector<AtlasRowLine>& lines, int spacing) {
    int height = 0;
    for (const AtlasRowLine& line : lines) height += QFontMetrics(line.font).height();
    // Fonts 16 and 13 high with spacing 3 give 32. The check matters: size() is unsigned, so
    // size() - 1 would wrap for no lines.
    if (!lines.empty()) height += spacing * static_cast<int>(lines.size() - 1);
    return height;
}

void paintAtlasRowLines(QPainter& painter, const QRect& area, const std::vector<AtlasRowLine>& lines, int spacing) {
    painter.save();
    int top = area.top();
    for (const AtlasRowLine& line : lines) {
        const QFontMetrics metrics(line.font);
        painter.setFont(line.font);
        painter.setPen(line.colour);
        const QRect box(area.left(), top, area.width(), metrics.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(line.text, Qt::ElideRight, area.width()));
        top += metrics.height() + spacing;
    }
    painter.restore();
}

}  // namespace varnholt
