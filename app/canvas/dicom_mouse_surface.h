#pragma once
// The canvas's mouse surface: turns Qt's presses, moves, releases, wheel and pinch input
// into canvas events, keeps which button's gesture is in progress and counts clicks, and
// describes the canvas's context menu ("Снимок"). It decides nothing about tools.
#include <QMenu>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "canvas/dicom_canvas_event.h"
#include "canvas/dicom_canvas_gestures.h"
#include "workspace/dicom_mouse_tool.h"

namespace varnholt {

/// One Qt wheel event as the scroll rules read it. Pixel deltas are precise points; on X11
/// they are mostly missing, and angles that are not whole notches of 120 come from smooth
/// scrolling devices: a tenth of the angle in points. Whole notches are wheel lines, one
/// per 120. Control or Meta held asks for magnification.
DICOMScrollInput wheelScrollInput(QPoint pixels, QPoint angle, Qt::ScrollPhase phase, Qt::KeyboardModifiers modifiers,
                                  qint64 milliseconds);

/// Qt's buttons as the canvas numbers them: 0 primary, 1 secondary, 2 middle, 3 back,
/// 4 forward; nothing for the others.
std::optional<int> mouseButtonNumber(Qt::MouseButton button);

class DICOMMouseSurface {
public:
    /// A press. The secondary button gives nothing here: it opens the context menu
    /// (`contextOpened`). A press takes over from a button already held.
    std::optional<CanvasEvent> press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF point, int count);
    /// A move: a drag while the pressed button is held, a hover when no button is.
    std::optional<CanvasEvent> move(Qt::MouseButtons held, QPointF point);
    /// A release of the pressed button; other releases give nothing.
    std::optional<CanvasEvent> release(Qt::MouseButton button, QPointF point);
    /// The pointer left the canvas.
    CanvasEvent leave() const { return canvas_event::Hover{}; }
    /// Scrolling: slices, series or, with Control or Command, magnification.
    std::optional<CanvasEvent> scroll(const DICOMScrollInput& input, QPointF point);
    /// A pinch by the platform's incremental `magnification`; the factor stays ≥ 0.1.
    CanvasEvent pinch(double magnification, QPointF point) const;
    /// The context menu opens: the gesture in progress ends without a release.
    CanvasEvent contextOpened();

    /// The click count of a press at `milliseconds`: the previous press's count + 1 when
    /// it was the same button, within `interval` ms and `reach` points, else 1.
    int clickCount(Qt::MouseButton button, QPointF point, qint64 milliseconds, int interval, int reach);

    std::optional<int> activeButton() const { return activeButton_; }

private:
    std::optional<int> activeButton_;
    DICOMScrollSteps scroll_;
    int clicks_ = 0;
    qint64 lastClick_ = 0;
    QPointF lastClickPoint_;
    Qt::MouseButton lastClickButton_ = Qt::NoButton;
};

/// One entry of the context menu: a separator, or an item sending `event`.
struct DICOMContextItem {
    bool separator = false;
    QString title;
    QString symbol;
    std::optional<CanvasEvent> event;
    bool checked = false;  // a tool item of the current tool

    friend bool operator==(const DICOMContextItem&, const DICOMContextItem&) = default;
};

/// The menu "Снимок": with `measurements` (outside the 3D view) the measurement and contour
/// tools and their commands, then the view tools and commands; `current` is the primary
/// button's tool.
std::vector<DICOMContextItem> contextMenuItems(bool measurements, DICOMMouseTool current);

/// Fills `menu` with the items; choosing one hands its event to `dispatch`.
void fillContextMenu(QMenu& menu, const std::vector<DICOMContextItem>& items,
                     const std::function<void(const CanvasEvent&)>& dispatch);

}  // namespace varnholt
