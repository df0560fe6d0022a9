#pragma once
// Items of the title bar's menus: a caption with the program's symbol icon or a command
// glyph, running an action when chosen.
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace varnholt {

/// Adds an item with the symbol icon `symbol` (theme/symbol_icon.h).
QAction* addMenuItem(QMenu& menu, const QString& title, const QString& symbol, std::function<void()> action);
/// Adds an item with the command glyph `glyph` (dicom_toolbar_glyph.h).
QAction* addGlyphMenuItem(QMenu& menu, const QString& title, const QString& glyph, std::function<void()> action);

}  // namespace varnholt
