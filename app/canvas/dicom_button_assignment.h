#pragma once
// Takes the mouse presses a push button never reports and hands their button number to a
// callback: in the ordinary mode a middle-button press, in the Control mode a left or
// right press made while Control is held. A taken press goes no further: the control
// does not see it or its release, and the context menu that follows a right press does
// not open. Toolbar tool tiles use the ordinary mode (a middle click gives the tool to the
// middle button), the series strip the Control mode.
//
// It watches only its own control, so a press reaches it only on the control's visible
// part, and never while a modal sheet holds the window.
#include <QObject>

#include <functional>

class QWidget;

namespace varnholt {

class DICOMButtonAssignment final : public QObject {
    Q_OBJECT

public:
    /// Watches `control` (which owns it) in the Control mode when `controlClick` is set;
    /// `assign` receives 0 left, 1 right or 2 middle.
    DICOMButtonAssignment(QWidget* control, bool controlClick, std::function<void(int)> assign);

    bool controlClick() const { return controlClick_; }
    /// Replaces the callback; the mode stays the one the watcher was made with.
    void setAssign(std::function<void(int)> assign);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool controlClick_;
    std::function<void(int)> assign_;
    /// Buttons whose press was taken, so their release is taken as well.
    Qt::MouseButtons taken_;
    /// A right press was taken: the context menu event Qt sends after it is dropped.
    bool menuTaken_ = false;
};

}  // namespace varnholt
