// Mouse and wheel input of the canvas: the button table, press–move–release gestures of
// the view tools and wheel scrolling through slices and series.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QStyleHints>
#include <QWheelEvent>

#include <cmath>
#include <variant>

#include "canvas/dicom_canvas.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

/// Button numbers: 0 primary, 1 secondary, 2 middle, 3 back, 4 forward; −1 for others.
int buttonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 0;
        case Qt::RightButton:
            return 1;
        case Qt::MiddleButton:
            return 2;
        case Qt::BackButton:
            return 3;
        case Qt::ForwardButton:
            return 4;
        default:
            return -1;
    }
}

Qt::MouseButton qtButton(int number) {
    switch (number) {
        case 0:
            return Qt::LeftButton;
        case 1:
            return Qt::RightButton;
        case 2:
            return Qt::MiddleButton;
        case 3:
            return Qt::BackButton;
        case 4:
            return Qt::ForwardButton;
        default:
            return Qt::NoButton;
    }
}

bool isViewTool(DICOMMouseTool tool) {
    return tool == DICOMMouseTool::browse || tool == DICOMMouseTool::window || tool == DICOMMouseTool::pan ||
           tool == DICOMMouseTool::zoom;
}

}  // namespace

std::optional<QPointF> DICOMCanvas::pixelAt(QPointF screen) const { return imagePixel(transform(panelSize()), screen); }

bool DICOMCanvas::acceptsInput() const {
    if (!interactive_ && workspace_->mode() != DICOMViewMode::volume) return false;
    return width() > 0 && height() > 0;
}

void DICOMCanvas::focus() {
    workspace_->setActivePanel(
        canvasPaneIndex(panelIndex_, inputs_.reslice, workspace_->reslices(), inputs_.secondary));
    if (onFocus_) onFocus_();
}

int DICOMCanvas::clickCount(QMouseEvent* event) {
    const qint64 now = static_cast<qint64>(event->timestamp());
    const QPointF at = event->position();
    const bool near = std::abs(at.x() - lastClickPoint_.x()) <= QApplication::startDragDistance() &&
                      std::abs(at.y() - lastClickPoint_.y()) <= QApplication::startDragDistance();
    const bool soon = now - lastClickTime_ <= QApplication::styleHints()->mouseDoubleClickInterval();
    clicks_ = clicks_ > 0 && near && soon && event->button() == lastClickButton_ ? clicks_ + 1 : 1;
    lastClickTime_ = now;
    lastClickPoint_ = at;
    lastClickButton_ = event->button();
    return clicks_;
}

void DICOMCanvas::mousePressEvent(QMouseEvent* event) {
    const int button = buttonNumber(event->button());
    const int count = clickCount(event);
    if (button < 0) return;
    if (button == 1) {
        // The secondary button belongs to the context menu: it ends any gesture.
        activeButton_.reset();
        if (!acceptsInput()) return;
        focus();
        workspace_->stopCine();
        drag_.reset();
        update();
        return;
    }
    activeButton_ = button;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    press(event->position(), button, modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
          count);
}

void DICOMCanvas::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void DICOMCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (activeButton_) {
        if (event->buttons().testFlag(qtButton(*activeButton_))) move(event->position());
        return;
    }
    if (!acceptsInput() || event->buttons() != Qt::NoButton || !workspace_->showOverlays()) return;
    cursor_ = pixelAt(event->position());
    update();
}

void DICOMCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!activeButton_ || buttonNumber(event->button()) != *activeButton_) return;
    activeButton_.reset();
    release(event->position());
}

void DICOMCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!workspace_->showOverlays() || !cursor_) return;
    cursor_.reset();
    update();
}

void DICOMCanvas::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void DICOMCanvas::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (!acceptsInput()) return;
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // X11 rarely reports pixel deltas; angles that are not whole notches come from smooth
    // scrolling devices and count as points.
    const bool notches = angle.x() % 120 == 0 && angle.y() % 120 == 0;
    const bool precise = !pixels.isNull() || !notches;
    const QPointF delta = !pixels.isNull() ? QPointF(pixels) : precise ? QPointF(angle) / 10.0 : QPointF(angle);
    DICOMScrollInput input;
    input.dx = delta.x();
    input.dy = delta.y();
    input.precise = precise;
    input.began = event->phase() == Qt::ScrollBegin;
    input.momentum = event->phase() == Qt::ScrollMomentum;
    input.magnifier = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    input.seconds = static_cast<double>(event->timestamp()) / 1000.0;
    const DICOMScrollAction action = scroll_.take(input);
    if (const auto* slices = std::get_if<DICOMScrollSlices>(&action)) {
        stepSlices(slices->steps);
    } else if (const auto* series = std::get_if<DICOMScrollSeries>(&action)) {
        stepSeries(series->steps);
    } else if (const auto* magnify = std::get_if<DICOMScrollMagnify>(&action)) {
        focus();
        changeZoom(magnify->factor, event->position());
    }
}

bool DICOMCanvas::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && acceptsInput()) {
            focus();
            changeZoom(std::max(1 + gesture->value(), 0.1), gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}

void DICOMCanvas::press(QPointF point, int button, bool control, bool shift, int count) {
    if (!acceptsInput()) return;
    focus();
    workspace_->stopCine();
    if (button == 0 && count == 2 && workspace_->tool() != DICOMMouseTool::finding && onMaximize_) {
        drag_.reset();
        onMaximize_();
        return;
    }
    DICOMMouseTool tool;
    switch (button) {
        case 0:
            tool = control ? DICOMMouseTool::window : shift ? DICOMMouseTool::pan : workspace_->tool();
            break;
        case 2:
            tool = workspace_->middleTool();
            break;
        case 3:
            tool = DICOMMouseTool::pan;
            break;
        case 4:
            tool = DICOMMouseTool::length;
            break;
        default:
            return;
    }
    if (workspace_->mode() == DICOMViewMode::volume &&
        !(tool == DICOMMouseTool::window || tool == DICOMMouseTool::zoom || tool == DICOMMouseTool::pan))
        tool = DICOMMouseTool::browse;
    const auto pixel = pixelAt(point);
    if (!pixel) return;
    // Measurements and contours are placed by their own tools; here only the view tools
    // and the crosshair start a gesture.
    if (!isViewTool(tool) && tool != DICOMMouseTool::crosshair) return;
    cursor_ = pixel;
    drag_ = Drag{
        tool, point, *pixel, pan_, pane_->zoom(), pane_->window(), workspace_->volumeYaw(), workspace_->volumePitch()};
}

void DICOMCanvas::move(QPointF point) {
    if (!drag_ || !acceptsInput()) return;
    const auto pixel = pixelAt(point);
    if (!pixel) return;
    cursor_ = pixel;
    if (std::hypot(point.x() - drag_->screen.x(), point.y() - drag_->screen.y()) >= 3) drag_->didDrag = true;
    const Drag gesture = *drag_;
    const QPointF delta = point - gesture.screen;
    const bool volume = workspace_->mode() == DICOMViewMode::volume;
    switch (gesture.tool) {
        case DICOMMouseTool::browse:
            if (volume) {
                const DICOMVolumeAngles angles = draggedAngles({gesture.yaw, gesture.pitch}, delta, panelSize());
                workspace_->setVolumeYaw(angles.yaw);
                workspace_->setVolumePitch(angles.pitch);
                workspace_->render();
            } else if (const int steps = browseSteps(delta.y()); steps != gesture.steps) {
                drag_->steps = steps;
                workspace_->stepActive(steps - gesture.steps);
            }
            break;
        case DICOMMouseTool::window:
            pane_->setWindow(draggedWindow(gesture.window, delta));
            if (volume) workspace_->render();
            break;
        case DICOMMouseTool::pan:
            if (inputs_.image) {
                const DICOMViewport viewport(panelSize(), physicalSize(*inputs_.image), pane_->rotation());
                pan_ = viewport.offset(gesture.pan + delta, pane_->zoom());
            }
            break;
        case DICOMMouseTool::zoom:
            changeZoom(std::exp(-delta.y() / 180) * gesture.zoom / pane_->zoom(), gesture.screen);
            break;
        case DICOMMouseTool::crosshair:
            placeCrosshair(*pixel);
            break;
        default:
            break;
    }
    update();
}

void DICOMCanvas::release(QPointF point) {
    if (!drag_) return;
    const Drag gesture = *drag_;
    drag_.reset();
    const auto pixel = pixelAt(point);
    cursor_ = pixel;
    update();
    if (!pixel) return;
    if (gesture.tool == DICOMMouseTool::crosshair) {
        placeCrosshair(*pixel);
    } else if (gesture.tool == DICOMMouseTool::browse && !gesture.didDrag) {
        // A plain click places the crosshair on an MPR plane, or the reference point in
        // compare mode.
        if (inputs_.reslice || workspace_->mode() == DICOMViewMode::compare) placeCrosshair(*pixel);
    }
}

void DICOMCanvas::stepSlices(int steps) {
    focus();
    workspace_->stopCine();
    if (workspace_->mode() == DICOMViewMode::volume)
        changeZoom(std::exp(-0.1 * steps), QPointF(width() / 2.0, height() / 2.0));
    else if (steps != 0)
        workspace_->stepActive(steps);
}

void DICOMCanvas::stepSeries(int steps) {
    focus();
    workspace_->stopCine();
    workspace_->stepSeries(steps);
}

void DICOMCanvas::changeZoom(double factor, QPointF around) {
    if (!inputs_.image) return;
    const auto change = zoomedAbout(factor, pane_->zoom(), pan_, around, panelSize());
    if (!change) return;
    const DICOMViewport viewport(panelSize(), physicalSize(*inputs_.image), pane_->rotation());
    pan_ = viewport.offset(change->pan, change->zoom);
    pane_->setZoom(change->zoom);
    update();
}

void DICOMCanvas::placeCrosshair(QPointF pixel) {
    if (!inputs_.image || !covered(*inputs_.image, pixel) || reading() || shown_.displayedKey != inputs_.frameKey)
        return;
    // On an MPR plane the crosshair follows the MPR work of the workspace, which has no
    // reslices yet; on a plain frame only compare mode has a reference point.
    if (inputs_.reslice || workspace_->mode() != DICOMViewMode::compare) return;
    const auto& geometry = inputs_.image->geometry;
    if (!geometry) return;
    workspace_->setReferencePoint(geometry->origin + geometry->column * (pixel.x() * geometry->columnSpacing) +
                                  geometry->row * (pixel.y() * geometry->rowSpacing));
    workspace_->syncOther();
}

}  // namespace varnholt
