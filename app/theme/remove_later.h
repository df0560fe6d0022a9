#pragma once
// Taking a widget out of a screen that may be answering one of its own signals: the
// widget is hidden and leaves its layout and its parent now, and is deleted once the
// event loop is back, so a button that rebuilt its own list is not deleted under its
// click.
class QLayout;
class QWidget;

namespace varnholt {

/// Hides `widget`, takes it out of `layout` (its parent's layout when null) and out of its
/// parent, and deletes it later; nothing for a null widget.
void removeLater(QWidget* widget, QLayout* layout = nullptr);

/// Empties `layout`: its widgets go as removeLater() takes them, its spacers and nested
/// layouts (with their widgets) at once.
void emptyLayoutLater(QLayout* layout);

}  // namespace varnholt
