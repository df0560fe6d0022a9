#pragma once
// The wrapping text of the field's side columns: a plain-text label in a text style and
// colour that wraps at word boundaries within the column instead of being cut.
#include <QColor>
#include <QLabel>
#include <QString>

#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

inline QLabel* makeColumnText(const QString& text, TextStyle style, const QColor& colour, QWidget* parent) {
    QLabel* label = makeLabel(text, themeFont(style), colour, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace varnholt
