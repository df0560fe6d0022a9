/*
 * Creates the button and applies wrapping and the no-focus policy in one place; showing, enabling
 * and connecting it are left to the caller.
 */
#include "practice/session_button.h"

#include "theme/corvasse_button.h"

namespace varnholt {

CorvasseButton* makeSessionButton(const QString& text, ControlSize size, QWidget* parent, const QString& symbolName) {
    auto* button = new CorvasseButton(text, symbolName, parent);
    button->setControlSize(size);
    button->setWordWrap(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace varnholt
