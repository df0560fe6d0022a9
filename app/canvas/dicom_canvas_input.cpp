// Input of the canvas: Qt's mouse, wheel, pinch and context-menu events go through the
// mouse surface into canvas events, the tool state machine handles them, and the canvas
// applies what they ask of the pane and the workspace. Also the change handlers that keep
// gestures, measurements and the open contour from outliving what they refer to.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QStyleHints>
#include <QWheelEvent>

#include <cmath>

#include "canvas/dicom_canvas.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

// Gathers what the tool machine may read into one value. view.image points into inputs_.image, so
// the view is good for a single event and must not be kept once inputs_ can change.
CanvasToolView DICOMCanvas::toolView(QSizeF size) const {
    CanvasToolView view;
    view.size = size;
    view.image = inputs_.image ? &*inputs_.image : nullptr;
    view.saved = annotations();
    view.interactive = interactive_;
    view.reading = reading();
    // False while the bitmap on screen still belongs to an earlier frame; the machine then starts
    // no measurement, since the click would refer to a picture that is being replaced.
    view.current = shown_.displayedKey == inputs_.frameKey;
    view.reslice = inputs_.reslice.has_value();
    view.mode = workspace_->mode();
    view.tool = workspace_->tool();
    view.middleTool = workspace_->middleTool();
    view.maximizable = static_cast<bool>(onMaximize_);
    view.showOverlays = workspace_->showOverlays();
    view.active = active();
    view.readyPlane = readyPlane();
    view.pane = paneView();
    view.window = pane_->window();
    view.yaw = workspace_->volumeYaw();
    view.pitch = workspace_->volumePitch();
    return view;
}

// handleCanvasEvent changes tools_ at once but only reports what it wants of the pane and the
// workspace; apply carries that out. The controls are placed afterwards because both steps can
// open, change or drop a contour.
void DICOMCanvas::handle(const CanvasEvent& event, QSizeF size) {
    const CanvasToolView view = toolView(size);
    apply(handleCanvasEvent(tools_, view, event));
    placeFindingControls();
    placeOverview();
    update();
}

void DICOMCanvas::apply(const CanvasToolEffects& effects) {
    // Each step may come back through the change handlers; the pane is read afresh. The
    // finished measurements go first, while the image is the one the event was handled on.
    if (effects.saved)
        changeMeasurements([&](DICOMMeasurements& measurements, const DICOMMeasurementKey& key) {
            measurements.setAnnotations(key, *effects.saved);
        });
    // Focus comes before the steps below because stepActive and the closing of a contour depend on
    // which panel is active, and this press or wheel turn may be what activates this one.
    if (effects.focus) focus();
    if (effects.stopCine) workspace_->stopCine();
    if (effects.maximize && onMaximize_) onMaximize_();
    if (effects.showOverlays) workspace_->setShowOverlays(true);
    if (effects.assign) workspace_->assign(*effects.assign, 0);
    if (effects.window) pane_->setWindow(*effects.window);
    if (effects.zoom) pane_->setZoom(*effects.zoom);
    if (effects.angles) {
        workspace_->setVolumeYaw(effects.angles->yaw);
        workspace_->setVolumePitch(effects.angles->pitch);
    }
    // Rendering follows the window and the angles so that the frame is made with the new values; a
    // window drag in the 3D view asks for both in one event.
    if (effects.render) workspace_->render(effects.turning);
    if (effects.stepSlices != 0) workspace_->stepActive(effects.stepSlices);
    if (effects.stepSeries) workspace_->stepSeries(*effects.stepSeries);
    if (effects.crosshair) placeCrosshair(*effects.crosshair);
    if (effects.closeFinding) closeFinding();
    // Undo and clear only raise a workspace counter here. followToolState compares it with the
    // last value it saw, and the canvas that is active does the work.
    if (effects.undo) workspace_->setUndoRevision(workspace_->undoRevision() + 1);
    if (effects.clear) workspace_->setMeasurementRevision(workspace_->measurementRevision() + 1);
    if (effects.resetView) {
        workspace_->resetView();
        workspace_->applyWindow(QStringLiteral("dicom"));
    }
}

void DICOMCanvas::dispatch(const std::optional<CanvasEvent>& event) {
    if (event) handle(*event, panelSize());
}

// The active panel is set before onFocus_ runs, so the callback already finds the new panel in the
// workspace.
void DICOMCanvas::focus() {
    workspace_->setActivePanel(
        canvasPaneIndex(panelIndex_, inputs_.reslice, workspace_->reslices(), inputs_.secondary));
    if (onFocus_) onFocus_();
}

// Edits a copy of the pane's measurements and hands the whole set back. The key is taken at the
// time of the call, so a caller that means the image of the current event must call before
// anything changes the frame.
void DICOMCanvas::changeMeasurements(
    const std::function<void(DICOMMeasurements&, const DICOMMeasurementKey&)>& change) {
    DICOMMeasurements measurements = pane_->measurements();
    change(measurements, measurementKey());
    pane_->setMeasurements(std::move(measurements));
}

void DICOMCanvas::placeCrosshair(QPointF pixel) {
    // A click off the image, during loading or on an outdated bitmap is dropped, because its pixel
    // would be turned into a patient point with the geometry of a different frame.
    if (!inputs_.image || !covered(*inputs_.image, pixel) || reading() || shown_.displayedKey != inputs_.frameKey)
        return;
    // On an MPR plane the click is a patient point of the plane's reslice; on a plain
    // frame only compare mode has a reference point.
    if (inputs_.reslice) {
        workspace_->moveCrosshair(inputs_.reslice->point(pixel.x(), pixel.y()));
        return;
    }
    if (workspace_->mode() != DICOMViewMode::compare) return;
    const auto& geometry = inputs_.image->geometry;
    if (!geometry) return;
    // Pixel (0, 0) is the origin itself. With both spacings at 0.5, pixel (10, 20) lies 5 along
    // the column vector and 10 along the row vector from it.
    workspace_->setReferencePoint(geometry->origin + geometry->column * (pixel.x() * geometry->columnSpacing) +
                                  geometry->row * (pixel.y() * geometry->rowSpacing));
    workspace_->syncOther();
}

// ---- the contour tool ----

FindingCloseContext DICOMCanvas::closeContext() const {
    FindingCloseContext context;
    context.active = active();
    context.readyPlane = readyPlane();
    context.activeSeriesID = workspace_->pane(workspace_->activePanel())->seriesID();
    // The sampling test is set just for MPR with a volume loaded. It looks the volume up again on
    // each call and answers false when the volume is gone, the position has no sample or the
    // sample is not finite.
    if (workspace_->mode() == DICOMViewMode::mpr && workspace_->volume()) {
        context.sampled = [this](const DICOMVector& position) {
            const auto& volume = workspace_->volume();
            if (!volume) return false;
            const std::optional<float> sample = volume->sample(position);
            return sample && std::isfinite(*sample);
        };
    }
    context.add = [this](const std::vector<DICOMVector>& positions, const std::string& seriesID) {
        return workspace_->addFinding(positions, seriesID);
    };
    return context;
}

void DICOMCanvas::closeFinding() {
    varnholt::closeFinding(tools_, closeContext());
    placeFindingControls();
    update();
}

// Passes the finding tool the stored findings and a way to remove one, so an undo can reach past
// the open contour; which of the two it takes back is decided there.
void DICOMCanvas::undoFinding() {
    tools_.finding.undo(readyPlane(), workspace_->findings(),
                        [this](const UUID& id) { workspace_->removeFinding(id); });
    placeFindingControls();
    update();
}

void DICOMCanvas::resetFinding(std::optional<QString> notice) {
    varnholt::resetFinding(tools_, std::move(notice));
    placeFindingControls();
    update();
}

// MPR adds two conditions of its own: a projection other than a plain slice is reported
// separately, and a running render counts as busy just like a pane that is still reading.
FindingControls DICOMCanvas::findingControls() const {
    const DICOMViewMode mode = workspace_->mode();
    const bool mpr = mode == DICOMViewMode::mpr;
    return varnholt::findingControls(mpr && workspace_->projection() != DICOMProjection::slice,
                                     reading() || (mpr && workspace_->rendering()), readyPlane().has_value(),
                                     tools_.finding);
}

void DICOMCanvas::placeFindingControls() {
    if (!findingControls_) return;
    // An open draft keeps the controls visible after another tool is chosen, so the contour can
    // still be closed or dropped.
    const bool shown = active() && workspace_->mode() != DICOMViewMode::volume &&
                       (workspace_->tool() == DICOMMouseTool::finding || tools_.finding.draft());
    if (!shown) {
        findingControls_->hide();
        return;
    }
    // present comes before move, since the position is worked out from the controls' own size. On
    // an 800 by 600 canvas, controls of 300 by 40 land at (250, 532), centred and 28 above the
    // bottom edge.
    findingControls_->present(findingControls(), width());
    findingControls_->move((width() - findingControls_->width()) / 2, height() - 28 - findingControls_->height());
    findingControls_->raise();
}

std::vector<DICOMContextItem> DICOMCanvas::contextMenu() const {
    return contextMenuItems(workspace_->mode() != DICOMViewMode::volume, workspace_->tool());
}

// Brings the tool state in line after a change in the pane or the workspace. Each revision is
// compared with the last one seen, so a request is acted on once however often this is called.
void DICOMCanvas::followToolState(bool frameChanged, bool wasActive) {
    const bool isActive = active();
    if (frameChanged) {
        // The pending points and the cursor are pixels of the frame that has just gone and mean
        // nothing on the new one.
        tools_.measurement.discard();
        tools_.cursor.reset();
        // Browsing and the crosshair change the frame themselves and go on.
        const auto& drag = tools_.drag;
        if (drag && drag->tool != DICOMMouseTool::browse && drag->tool != DICOMMouseTool::crosshair)
            tools_.drag.reset();
    }
    // An empty plane counts as different from the draft's plane, so losing the plane drops the
    // contour too. A change that ends on the draft's own plane leaves it open.
    if (const auto plane = findingPlane(); plane != lastFindingPlane_) {
        lastFindingPlane_ = plane;
        const auto& draft = tools_.finding.draft();
        if (draft && plane != draft->plane) resetFinding(finding_text::kSliceChanged);
    }
    if (wasActive && !isActive) resetFinding();
    if (workspace_->measurementRevision() != lastMeasurementRevision_) {
        // The counter is recorded before the work and also on inactive canvases. A nested call
        // then does not clear twice, and a canvas activated later does not carry out an old
        // request.
        lastMeasurementRevision_ = workspace_->measurementRevision();
        if (isActive) {
            tools_.drag.reset();
            tools_.measurement.discard();
            changeMeasurements(
                [](DICOMMeasurements& measurements, const DICOMMeasurementKey& key) { measurements.clear(key); });
            resetFinding();
        }
    }
    if (workspace_->undoRevision() != lastUndoRevision_) {
        lastUndoRevision_ = workspace_->undoRevision();
        if (isActive) {
            tools_.drag.reset();
            // Undo takes the most recent kind of work first: the contour while one is open or its
            // tool is chosen, then a half-placed measurement, and last the newest finished one.
            if (tools_.finding.draft() || workspace_->tool() == DICOMMouseTool::finding)
                undoFinding();
            else if (tools_.measurement.pending())
                tools_.measurement.discard();
            else
                changeMeasurements([](DICOMMeasurements& measurements, const DICOMMeasurementKey& key) {
                    measurements.removeLast(key);
                });
        }
    }
    // This counter belongs to the pane and not to the workspace, so it is followed whether or not
    // the canvas is active.
    if (pane_->resetRevision() != lastResetRevision_) {
        lastResetRevision_ = pane_->resetRevision();
        tools_.pan = {};
        tools_.drag.reset();
        tools_.measurement.discard();
        resetFinding();
    }
}

// ---- Qt's events ----

void DICOMCanvas::mousePressEvent(QMouseEvent* event) {
    // Counted before the right button branches off, so the click counter sees every press, the
    // secondary ones included.
    const int count =
        surface_.clickCount(event->button(), event->position(), static_cast<qint64>(event->timestamp()),
                            QApplication::styleHints()->mouseDoubleClickInterval(), QApplication::startDragDistance());
    if (event->button() == Qt::RightButton) {
        openContextMenu(event->globalPosition().toPoint());
        return;
    }
    dispatch(surface_.press(event->button(), event->modifiers(), event->position(), count));
}

// Qt sends this event in place of the second press of a double click. Passing it on keeps press
// and release paired; the count comes from the surface's own clickCount.
void DICOMCanvas::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void DICOMCanvas::mouseMoveEvent(QMouseEvent* event) { dispatch(surface_.move(event->buttons(), event->position())); }

void DICOMCanvas::mouseReleaseEvent(QMouseEvent* event) {
    dispatch(surface_.release(event->button(), event->position()));
}

void DICOMCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    dispatch(surface_.leave());
}

// The secondary press opens the menu itself.
void DICOMCanvas::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void DICOMCanvas::openContextMenu(QPoint globalPosition) {
    // A canvas that takes no pointer input offers no menu either (the 3D view always does).
    if (!interactive_ && workspace_->mode() != DICOMViewMode::volume) return;
    dispatch(surface_.contextOpened());
    // popup returns at once, so the menu has to live on the heap and delete itself when closed.
    // The QPointer keeps an action from reaching a canvas that has been destroyed by then.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillContextMenu(*menu, contextMenu(), [canvas = QPointer<DICOMCanvas>(this)](const CanvasEvent& event) {
        if (canvas) canvas->dispatch(event);
    });
    menu->popup(globalPosition);
}

void DICOMCanvas::wheelEvent(QWheelEvent* event) {
    // Accepted even when the surface makes no event of it, so the wheel does not go on to scroll a
    // parent widget.
    event->accept();
    const DICOMScrollInput input = wheelScrollInput(event->pixelDelta(), event->angleDelta(), event->phase(),
                                                    event->modifiers(), static_cast<qint64>(event->timestamp()));
    dispatch(surface_.scroll(input, event->position()));
}

bool DICOMCanvas::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        // Other native gestures fall through to QWidget, so just the pinch is consumed here.
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            dispatch(surface_.pinch(gesture->value(), gesture->position()));
            return true;
        }
    }
    return QWidget::event(event);
}

}  // namespace varnholt
