#pragma once
// The program's own icons, looked up by symbol name ("lock.shield", "xmark.circle"). Each
// is a single-colour line drawing in resources/icons/, compiled into the program; a name
// the set does not have gives the generic fallback icon.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace varnholt {

/// The icon for `symbolName`, drawn in the theme's text colour (muted when disabled,
/// base when selected).
QIcon symbolIcon(const QString& symbolName);

/// The icon for `symbolName` drawn in `colour` at `logicalSize`, for a screen with
/// `devicePixelRatio`.
QPixmap symbolPixmap(const QString& symbolName, QSize logicalSize, const QColor& colour, qreal devicePixelRatio = 1.0);

/// Whether the icon set has a drawing of its own for `symbolName`.
bool hasSymbol(const QString& symbolName);

}  // namespace varnholt
