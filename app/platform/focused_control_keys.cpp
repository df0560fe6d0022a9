#include "platform/focused_control_keys.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace varnholt::platform {

bool takesSpace(const QWidget* widget) {
    if (!widget || !widget->isEnabled()) return false;
    // Buttons and check boxes press, a list box opens, text fields type the blank.
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
        qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget))
        return true;
    // A web page decides for itself what Space does (press its button, scroll); the key
    // arrives at the view's inner widget.
    for (const QWidget* inside = widget; inside; inside = inside->parentWidget())
        if (inside->inherits("QWebEngineView")) return true;
    return false;
}

FocusedControlKeys::FocusedControlKeys(QObject* parent) : QObject(parent) {}

bool FocusedControlKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier &&
            takesSpace(static_cast<QWidget*>(watched)))
            event->accept();  // the key goes to the control, no shortcut runs
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace varnholt::platform
