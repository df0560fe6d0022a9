#pragma once
// Space presses the focused control, as everywhere on the desktop, even where a window
// gives Space a shortcut of its own ("Смотреть / пауза"): a focused button, check box,
// list box, text field or web page takes the key before any shortcut does. With the focus
// anywhere else (an image, a slider, a list) the shortcut runs as before.
#include <QObject>

class QWidget;

namespace varnholt::platform {

/// Whether `widget`, holding the focus, takes Space itself.
bool takesSpace(const QWidget* widget);

/// Installed on the application: answers the shortcut question for Space on behalf of a
/// focused control that takes it.
class FocusedControlKeys final : public QObject {
    Q_OBJECT
public:
    explicit FocusedControlKeys(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace varnholt::platform
