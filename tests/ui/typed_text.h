#pragma once
// Typing text the way a keyboard does, in any script.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace varnholt::test {

/// Types `text` into `widget` key by key, one character per key (QTest's own typing knows
/// Latin letters only).
inline void type(QWidget* widget, const QString& text) {
    for (char32_t character : text.toUcs4()) {
        const QString typed = QString::fromUcs4(&character, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(widget, &release);
    }
}

}  // namespace varnholt::test
