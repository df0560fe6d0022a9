#pragma once
// The texts of the review's columns: plain labels that wrap at word boundaries within
// the column's width.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include "theme/theme_widgets.h"

namespace varnholt {

inline QLabel* makeWrappedLabel(const QString& text, const QFont& font, const QColor& colour,
                                QWidget* parent = nullptr) {
    QLabel* label = makeLabel(text, font, colour, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace varnholt
