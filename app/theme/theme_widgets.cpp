#include "theme/theme_widgets.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace varnholt {

void setForeground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QWidget* makeDivider(const QColor& colour, QWidget* parent) {
    auto* divider = new QWidget(parent);
    divider->setFixedHeight(1);
    divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setBackground(divider, colour);
    return divider;
}

QWidget* makeVerticalDivider(const QColor& colour, QWidget* parent) {
    auto* divider = new QWidget(parent);
    divider->setFixedWidth(1);
    divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setBackground(divider, colour);
    return divider;
}

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    setForeground(label, colour);
    return label;
}

QLabel* makeWrappedLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    QLabel* label = makeLabel(text, font, colour, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace varnholt
