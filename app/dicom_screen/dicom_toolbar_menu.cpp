/*
 * Both public functions turn their picture name into an icon, one from the program's symbols and
 * one from the command glyphs, and leave the rest to a shared helper that creates and connects the
 * item.
 */
#include "dicom_screen/dicom_toolbar_menu.h"

#include <QAction>
#include <QMenu>

#include "dicom_screen/dicom_toolbar_glyph.h"
#include "theme/symbol_icon.h"

namespace varnholt {

namespace {

QAction* addItem(QMenu& menu, const QIcon& icon, const QString& title, std::function<void()> action) {
    QAction* item = menu.addAction(icon, title);
    // With the menu as context, the connection ends when the menu is destroyed.
    QObject::connect(item, &QAction::triggered, &menu, [action = std::move(action)] {
        // Calling an empty std::function would throw.
        if (action) action();
    });
    return item;
}

}  // namespace

QAction* addMenuItem(QMenu& menu, const QString& title, const QString& symbol, std::function<void()> action) {
    return addItem(menu, symbolIcon(symbol), title, std::move(action));
}

QAction* addGlyphMenuItem(QMenu& menu, const QString& title, const QString& glyph, std::function<void()> action) {
    return addItem(menu, dicomGlyphIcon(glyph), title, std::move(action));
}

}  // namespace varnholt
