#include "practice/side_column.h"

#include <QLabel>
#include <QVBoxLayout>

#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

QVBoxLayout* makeSideColumn(QScrollArea& area, const QString& name, int width, int padding, int spacing,
                            const QString& heading, qreal letterSpacing) {
    area.setObjectName(name);
    area.setFixedWidth(width);
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setWidgetResizable(true);
    area.viewport()->setAutoFillBackground(false);
    // A click on one of the column's buttons, which take no focus, leaves the focus where it was.
    area.setFocusPolicy(Qt::TabFocus);

    auto* content = new QWidget(&area);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    QFont headingFont = themeFont(TextStyle::caption2, QFont::Bold);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    // Where the column is too narrow for the heading on one line (the route's, in the
    // shipped font; any, while the scroll bar takes its share of the width), the heading
    // wraps at its words rather than widen the content past the viewport, which would cut
    // every item at the column's edge.
    QLabel* title = makeLabel(heading, headingFont, CorvasseTheme::muted(), content);
    title->setWordWrap(true);
    column->addWidget(title);
    area.setWidget(content);
    return column;
}

}  // namespace varnholt
