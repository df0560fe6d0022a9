#include "theme/wheel_when_focused.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace varnholt {

namespace {

/// Holds the wheel back from its control while the control has no focus.
class WheelWhenFocused final : public QObject {
public:
    explicit WheelWhenFocused(QWidget* control) : QObject(control), control_(control) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != control_ || event->type() != QEvent::Wheel || control_->hasFocus()) return false;
        // Filtered out and ignored: the application hands it to the parent instead.
        event->ignore();
        return true;
    }

private:
    QWidget* control_;
};

}  // namespace

void takeWheelOnlyWhenFocused(QWidget* control) {
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelWhenFocused(control));
}

}  // namespace varnholt
