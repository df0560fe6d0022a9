/*
 * Filters the events of one control and turns certain mouse presses into calls of a callback with
 * the button's number. A press that is taken is remembered, so that its release and the context
 * menu belonging to it are swallowed too and the control never sees half a click. Events that are
 * not taken go on to the control as usual.
 */
#include "canvas/dicom_button_assignment.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

#include "canvas/dicom_mouse_surface.h"

namespace varnholt {

DICOMButtonAssignment::DICOMButtonAssignment(QWidget* control, bool controlClick, std::function<void(int)> assign)
    : QObject(control), controlClick_(controlClick), assign_(std::move(assign)) {
    control->installEventFilter(this);
}

void DICOMButtonAssignment::setAssign(std::function<void(int)> assign) { assign_ = std::move(assign); }

bool DICOMButtonAssignment::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt delivers the second press of a quick pair as a double click, so it has to count as a
        // press here.
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A dimmed control assigns nothing.
            if (auto* control = qobject_cast<QWidget*>(watched); control && !control->isEnabled()) break;
            const bool takes = controlClick_
                                   ? (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) &&
                                         mouse->modifiers().testFlag(Qt::ControlModifier)
                                   : mouse->button() == Qt::MiddleButton;
            if (!takes) break;
            taken_ |= mouse->button();
            if (mouse->button() == Qt::RightButton) menuTaken_ = true;
            if (assign_) assign_(mouseButtonNumber(mouse->button()).value_or(0));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Decided by the remembered press and not by the modifiers, so letting go of Control
            // before the button still swallows the release.
            if (!taken_.testFlag(mouse->button())) break;
            taken_ &= ~Qt::MouseButtons(mouse->button());
            return true;
        }
        case QEvent::ContextMenu: {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            // A menu opened from the keyboard follows no press and goes through.
            if (menu->reason() != QContextMenuEvent::Mouse) break;
            const bool take = menuTaken_ || (controlClick_ && menu->modifiers().testFlag(Qt::ControlModifier));
            // Cleared with the first mouse menu, so one taken press cannot suppress a later menu.
            menuTaken_ = false;
            if (take) return true;
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace varnholt
