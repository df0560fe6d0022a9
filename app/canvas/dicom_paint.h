#pragma once
// Small painting helpers shared by the canvas's drawing passes: colours at an opacity,
// the system fonts of a size in points, dashed pens whose pattern is given in points, and
// texts (one or several lines) placed by their top-left corner, bare or on a rounded box.
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "theme/colour_opacity.h"

namespace varnholt {

/// The platform's standard colours as the viewer's overlays use them.
namespace canvas_colour {
inline const QColor kYellow = QColor::fromRgbF(1.0f, 0.8f, 0.0f);
inline const QColor kMint = QColor::fromRgbF(0.0f, 0.78f, 0.745f);
inline const QColor kRed = QColor::fromRgbF(1.0f, 0.231f, 0.188f);
}  // namespace canvas_colour

/// The size of the caption text style, in points.
inline constexpr int kCanvasCaptionSize = 10;

/// The theme's font of `size` points (theme_fonts.h); the monospaced one when asked.
QFont canvasFont(int size, QFont::Weight weight = QFont::Normal, bool monospaced = false);

/// A dashed pen whose pattern is given in points (Qt measures dashes in pen widths, so
/// the pattern is divided by the width): butt caps, miter joins, miter limit 10.
QPen dashedPen(const QColor& color, double width, double on, double off);

/// The size of `text` in `font`; each line break starts a new line.
QSizeF textSize(const QFont& font, const QString& text);

/// Draws `text` (one or several lines, left-aligned) with its top-left corner at `topLeft`.
void drawText(QPainter& painter, const QFont& font, const QColor& color, QPointF topLeft, const QString& text);

/// Draws `text` centred on `centre`.
void drawCentredText(QPainter& painter, const QFont& font, const QColor& color, QPointF centre, const QString& text);

/// `text` at `topLeft` on a black rounded box of `opacity`: the text's rectangle grown by
/// `grow`, corners of `radius`.
void drawBoxedLabel(QPainter& painter, const QFont& font, const QColor& color, QPointF topLeft, const QString& text,
                    QMarginsF grow, double radius, double opacity);

}  // namespace varnholt
