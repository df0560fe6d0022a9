#pragma once
// Small building blocks the themed screens share: one-pixel dividers, a plain-text
// label in a text style and colour (on one line or wrapping), and foreground colouring.
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace varnholt {

/// Sets the colour `widget` draws its text in (window, button and item text).
void setForeground(QWidget* widget, const QColor& colour);

/// Fills `widget`'s background with `colour`.
void setBackground(QWidget* widget, const QColor& colour);

/// A horizontal rule one pixel high in `colour`.
QWidget* makeDivider(const QColor& colour, QWidget* parent = nullptr);
/// A vertical rule one pixel wide in `colour`, as tall as its row.
QWidget* makeVerticalDivider(const QColor& colour, QWidget* parent = nullptr);

/// A plain-text label (never rich text) in `font` and `colour`.
QLabel* makeLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
/// The same label wrapping at word boundaries within the width it is given instead of
/// being cut.
QLabel* makeWrappedLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

}  // namespace varnholt
