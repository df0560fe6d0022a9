/*
 * Turns one canvas event at a time into changes of the tool state and a set of effects for the
 * canvas to carry out. handleCanvasEvent wraps the state, the view and the display transform in a
 * Step and visits the event. A press picks a tool and records a CanvasDrag, moves work from the
 * values recorded there, and the release commits the result and drops the drag; without a drag,
 * moves and releases do nothing. The state is edited in place, while changes an event needs in the
 * pane or the workspace are left to the returned effects.
 */
#include "canvas/dicom_canvas_tools.h"

#include <QLineF>

#include <cmath>
#include <utility>
#include <vector>

namespace varnholt {

namespace {

constexpr double kDragThreshold = 3;  // points from the press before a press becomes a drag
constexpr double kHandleReach = 7;    // points from a saved measurement's point to grab it
constexpr double kPenStep = 1;        // points between the samples of a pen stroke

bool isMarking(DICOMMouseTool tool) {
    switch (tool) {
        case DICOMMouseTool::cobb:
        case DICOMMouseTool::arrow:
        case DICOMMouseTool::pen:
        case DICOMMouseTool::length:
        case DICOMMouseTool::angle:
        case DICOMMouseTool::rectangle:
        case DICOMMouseTool::ellipse:
            return true;
        default:
            return false;
    }
}

// These marks are made in one drag: the press gives the first point and the release the second.
bool isTwoPoint(DICOMMouseTool tool) {
    return tool == DICOMMouseTool::arrow || tool == DICOMMouseTool::length || tool == DICOMMouseTool::rectangle ||
           tool == DICOMMouseTool::ellipse;
}

// These marks collect points over several clicks or strokes and stay pending between them.
bool isClickPoint(DICOMMouseTool tool) { return tool == DICOMMouseTool::cobb || tool == DICOMMouseTool::angle; }

double distance(QPointF a, QPointF b) { return QLineF(a, b).length(); }

/// Everything one event works with.
struct Step {
    CanvasToolState& state;
    const CanvasToolView& view;
    // Built once, from the pan and zoom at the start of the event. changeZoom does not rebuild it,
    // so points are mapped through the picture the user was pointing at.
    QTransform transform;
    CanvasToolEffects effects;

    // Without a pixel for the point the screen point itself comes back, so a result has to be
    // checked against the image before it is used for a mark.
    QPointF pixel(QPointF screen) const { return imagePixel(transform, screen).value_or(screen); }
    /// The finished measurements of the image as this event leaves them.
    const std::vector<DICOMAnnotation>& saved() const { return effects.saved ? *effects.saved : view.saved; }
    bool covers(QPointF pixel) const { return view.image && covered(*view.image, pixel); }
    // Prefers a zoom already set by this event, since the pane itself changes only when the
    // effects are applied.
    double zoom() const { return effects.zoom.value_or(view.pane.zoom); }

    void focusAndStopCine() {
        effects.focus = true;
        effects.stopCine = true;
    }

    void changeZoom(double factor, QPointF around) {
        if (!view.image) return;
        const auto change = zoomedAbout(factor, zoom(), state.pan, around, view.size);
        if (!change) return;
        // The pan goes through the viewport at the new zoom, not the old one, because both take
        // effect together.
        const DICOMViewport viewport(view.size, physicalSize(*view.image), view.pane.rotation);
        state.pan = viewport.offset(change->pan, change->zoom);
        effects.zoom = change->zoom;
    }

    void finishMark() {
        if (!view.image) {
            state.measurement.discard();
            return;
        }
        if (auto finished = state.measurement.finish(*view.image)) {
            std::vector<DICOMAnnotation> marks = saved();
            // New marks go to the end. This keeps the list oldest first, which the handle search
            // in press and the undo of the last mark rely on.
            marks.push_back(std::move(*finished));
            effects.saved = std::move(marks);
        }
    }

    /// Sets point `handle` of the measurement being edited or placed; its caption is
    /// computed again when it is finished.
    void movePendingPoint(int handle, QPointF pixel) {
        auto& pending = state.measurement.pending();
        if (!pending || handle < 0 || handle >= static_cast<int>(pending->points.size())) return;
        pending->points[static_cast<size_t>(handle)] = pixel;
        pending->caption.clear();
    }

    void press(const canvas_event::Down& down);
    void move(QPointF point);
    void release(QPointF point);
    void commitEdit(const CanvasDrag::Editing& editing);
};

void Step::press(const canvas_event::Down& down) {
    const bool volume = view.mode == DICOMViewMode::volume;
    const auto chosen = pressedTool(down.button, down.control, down.shift, view.tool, view.middleTool, volume);
    // A button without a tool leaves before focus is requested, so it changes nothing at all.
    if (!chosen) return;
    focusAndStopCine();
    auto& measurement = state.measurement;
    // A double click with the contour tool is left out because there it closes the contour. The
    // first click may have begun a measurement, which is discarded before the pane is maximized.
    if (down.button == 0 && down.count == 2 && view.tool != DICOMMouseTool::finding && view.maximizable) {
        measurement.discard();
        state.drag.reset();
        effects.maximize = true;
        return;
    }
    const DICOMMouseTool tool = *chosen;
    const QPointF p = pixel(down.point);
    // Focus and the cine stop are already requested at this point, so a press beside the image
    // still activates the pane; it just starts no mark.
    if (isMarking(tool) && (view.reading || !view.current || !covers(p))) return;
    state.cursor = p;
    // Pan, zoom, window and angles are captured as they are at the press. Moves compute from these
    // and the whole distance since then, so rounding does not build up and dragging back returns
    // to the start.
    CanvasDrag gesture{tool,     down.point, p, state.pan, view.pane.zoom, view.window,
                       view.yaw, view.pitch, 0, false,     std::nullopt,   std::nullopt};
    // Changing tools halfway abandons the pending measurement, since its points cannot be
    // continued by a different kind of mark.
    if (measurement.pending() && measurement.pending()->tool != tool) measurement.discard();

    if (isMarking(tool)) {
        effects.showOverlays = true;
        // Handles are looked for only while nothing is pending; otherwise placing the next point
        // of an angle near an older one would grab that instead. The search runs from the newest
        // mark back, so of two overlapping handles the later one wins.
        if (!measurement.pending() && down.button == 0 && tool != DICOMMouseTool::pen) {
            const auto& marks = saved();
            for (int index = static_cast<int>(marks.size()) - 1; index >= 0; --index) {
                const DICOMAnnotation& entry = marks[static_cast<size_t>(index)];
                if (entry.tool != tool) continue;
                for (size_t handle = 0; handle < entry.points.size(); ++handle) {
                    // Measured on screen, so the reach is the same at every zoom. A handle 6.9
                    // points away is grabbed, one exactly 7 away is not.
                    if (distance(transform.map(entry.points[handle]), down.point) >= kHandleReach) continue;
                    gesture.editing = CanvasDrag::Editing{index, static_cast<int>(handle)};
                    // Editing works on a copy. The saved mark stays in the list until commitEdit
                    // replaces it at the recorded index.
                    measurement.pending() = entry;
                    state.drag = gesture;
                    return;
                }
            }
        }
        // Click-point tools add nothing yet: their point comes with the release, or with the first
        // real drag for a stroke.
        if (!isClickPoint(tool)) measurement.pending() = DICOMAnnotation{tool, {p}, {}};
        state.drag = gesture;
        return;
    }
    if (tool == DICOMMouseTool::finding) {
        // Without a ready plane a vertex would have nowhere to belong, so no gesture is started
        // and the release does nothing.
        if (!view.readyPlane) {
            state.drag.reset();
        } else if (down.count >= 2) {
            if (state.finding.draft()) effects.closeFinding = true;
            state.drag.reset();
        } else if (covers(p)) {
            effects.showOverlays = true;
            // The plane is remembered so that the release can tell whether the slice changed while
            // the button was down.
            gesture.plane = view.readyPlane;
            state.drag = gesture;
        } else {
            state.finding.setNotice(finding_text::kOutside);
            state.drag.reset();
        }
        return;
    }
    state.drag = gesture;
}

void Step::move(QPointF point) {
    if (!state.drag) return;
    CanvasDrag& gesture = *state.drag;
    const QPointF p = pixel(point);
    state.cursor = p;
    // Once set this stays set for the gesture, so coming back to the press point does not turn a
    // drag into a click.
    if (distance(gesture.screen, point) >= kDragThreshold) gesture.didDrag = true;
    const QPointF delta = point - gesture.screen;
    auto& measurement = state.measurement;
    auto& pending = measurement.pending();
    switch (gesture.tool) {
        case DICOMMouseTool::cobb:
        case DICOMMouseTool::angle:
            if (gesture.editing) {
                if (covers(p)) movePendingPoint(gesture.editing->handle, p);
            } else if (gesture.didDrag) {
                // A dragged stroke starts its line at the press point, once.
                const bool cobb = gesture.tool == DICOMMouseTool::cobb;
                // An even number of Cobb points means that no line is open. The first stroke adds
                // its press point (1) and its release (2), the second stroke does the same (3, 4)
                // and completes the mark. An angle takes the press point for its first stroke
                // only, so a stroke and a click give its three points.
                if (!pending || (cobb && pending->points.size() % 2 == 0))
                    measurement.appendPoint(gesture.pixel, gesture.tool);
            }
            break;
        case DICOMMouseTool::arrow:
        case DICOMMouseTool::length:
        case DICOMMouseTool::rectangle:
        case DICOMMouseTool::ellipse:
            // Off the image the points keep their last position inside it.
            if (!covers(p)) break;
            if (gesture.editing)
                movePendingPoint(gesture.editing->handle, p);
            else if (pending)
                pending->points = {gesture.pixel, p};
            break;
        case DICOMMouseTool::pen: {
            if (!view.image) break;
            // Pixel centres lie on whole numbers, so a 512 pixel wide image reaches from -0.5 up
            // to but not including 511.5. Samples outside are skipped, and the stroke continues
            // from its last inside point.
            const bool inside =
                p.x() >= -0.5 && p.x() < view.image->width - 0.5 && p.y() >= -0.5 && p.y() < view.image->height - 0.5;
            if (inside && pending && !pending->points.empty() &&
                distance(transform.map(pending->points.back()), point) >= kPenStep)
                pending->points.push_back(p);
            break;
        }
        case DICOMMouseTool::finding:
            break;  // the vertex is placed at the release
        case DICOMMouseTool::browse:
            if (view.mode == DICOMViewMode::volume) {
                effects.angles = draggedAngles({gesture.yaw, gesture.pitch}, delta, view.size);
                effects.render = true;
                effects.turning = true;
            } else if (const int steps = browseSteps(delta.y()); steps != gesture.steps) {
                // browseSteps gives the total since the press, and the effect is only the
                // difference. With 3 slices already stepped, a total of 5 asks for 2 more, and
                // going back to 4 asks for -1.
                effects.stepSlices = steps - gesture.steps;
                gesture.steps = steps;
            }
            break;
        case DICOMMouseTool::window:
            effects.window = draggedWindow(gesture.window, delta);
            if (view.mode == DICOMViewMode::volume) effects.render = true;
            break;
        case DICOMMouseTool::pan:
            if (view.image) {
                const DICOMViewport viewport(view.size, physicalSize(*view.image), view.pane.rotation);
                state.pan = viewport.offset(gesture.pan + delta, view.pane.zoom);
            }
            break;
        case DICOMMouseTool::zoom:
            // changeZoom takes a factor on the current zoom, so dividing by that zoom makes the
            // target depend on the press alone. Pressed at zoom 2 and dragged up 180 points, the
            // target is 2e, about 5.44; if the pane is at 4 by now, the factor is about 1.36.
            changeZoom(std::exp(-delta.y() / 180) * gesture.zoom / view.pane.zoom, gesture.screen);
            break;
        case DICOMMouseTool::crosshair:
            effects.crosshair = p;
            break;
    }
}

void Step::release(QPointF point) {
    if (!state.drag) return;
    // Copied and cleared first, so each of the exits below leaves no gesture behind.
    const CanvasDrag gesture = *state.drag;
    state.drag.reset();
    const QPointF p = pixel(point);
    state.cursor = p;
    if (gesture.editing) {
        commitEdit(*gesture.editing);
        return;
    }
    auto& measurement = state.measurement;
    const DICOMMouseTool tool = gesture.tool;
    if (tool == DICOMMouseTool::crosshair) {
        effects.crosshair = p;
    } else if (isTwoPoint(tool)) {
        // Released off the image, the points of the last move stay.
        if (covers(p) && measurement.pending()) measurement.pending()->points = {gesture.pixel, p};
        finishMark();
    } else if (isClickPoint(tool)) {
        // A click released off the image adds no point, and those already placed stay pending for
        // the next one.
        if (!covers(p)) return;
        measurement.appendPoint(p, tool);
        // An angle is complete with three points, a Cobb measurement with four, two for each line.
        const size_t needed = tool == DICOMMouseTool::angle ? 3 : 4;
        if (measurement.pending()->points.size() == needed) finishMark();
    } else if (tool == DICOMMouseTool::pen) {
        finishMark();
    } else if (tool == DICOMMouseTool::finding) {
        // The slice changed or the pane stopped being active between press and release, so the
        // vertex would land on a plane the contour is not on.
        if (!gesture.plane || view.readyPlane != gesture.plane || !view.active) {
            resetFinding(state, finding_text::kSliceChanged);
            return;
        }
        // Closing needs the workspace, which the machine does not reach, so it is asked for as an
        // effect.
        if (state.finding.addVertex(p, *gesture.plane, transform, covers(p), view.readyPlane) == FindingVertex::close)
            effects.closeFinding = true;
    } else if (tool == DICOMMouseTool::browse && gesture.didDrag && view.mode == DICOMViewMode::volume) {
        effects.render = true;  // the turn ends on the still frame
    } else if (tool == DICOMMouseTool::browse && !gesture.didDrag) {
        // A plain click puts the crosshair on an MPR plane, or the reference point in compare mode.
        if (view.reslice || view.mode == DICOMViewMode::compare) effects.crosshair = p;
    }
}

// Writes the edited copy back at its old index, which keeps the order of the marks, with a caption
// computed from the moved points. If the copy is incomplete or the index no longer fits, the saved
// mark stays as it was; the copy is discarded either way.
void Step::commitEdit(const CanvasDrag::Editing& editing) {
    const auto& pending = state.measurement.pending();
    const auto& marks = saved();
    if (pending && isComplete(*pending) && view.image && editing.annotation >= 0 &&
        editing.annotation < static_cast<int>(marks.size())) {
        std::vector<DICOMAnnotation> edited = marks;
        edited[static_cast<size_t>(editing.annotation)] = {pending->tool, pending->points,
                                                           caption(*pending, *view.image)};
        effects.saved = std::move(edited);
    }
    state.measurement.discard();
}

}  // namespace

std::optional<DICOMMouseTool> pressedTool(int button, bool control, bool shift, DICOMMouseTool tool,
                                          DICOMMouseTool middle, bool volume) {
    std::optional<DICOMMouseTool> chosen;
    switch (button) {
        case 0:
            chosen = control ? DICOMMouseTool::window : shift ? DICOMMouseTool::pan : tool;
            break;
        case 2:
            chosen = middle;
            break;
        case 3:
            chosen = DICOMMouseTool::pan;
            break;
        case 4:
            chosen = DICOMMouseTool::length;
            break;
        default:
            return std::nullopt;
    }
    // This also turns the length tool of button 4 and a marking tool on the primary button into
    // rotation, so no measurement or contour can be started by a press in the 3D view.
    if (volume && *chosen != DICOMMouseTool::window && *chosen != DICOMMouseTool::zoom &&
        *chosen != DICOMMouseTool::pan)
        chosen = DICOMMouseTool::browse;
    return chosen;
}

QTransform canvasTransform(const CanvasToolView& view, QPointF pan) {
    // Without an image this is the identity, and screen points pass through unchanged.
    if (!view.image) return {};
    return displayTransform(view.size, *view.image, view.pane, pan);
}

void resetFinding(CanvasToolState& state, std::optional<QString> notice) {
    state.finding.reset(std::move(notice));
    if (state.drag && state.drag->tool == DICOMMouseTool::finding) state.drag.reset();
}

bool closeFinding(CanvasToolState& state, const FindingCloseContext& context) {
    const bool stored = state.finding.close(context);
    // A close that leaves the draft open also leaves the gesture alone, so the user can go on with
    // the contour.
    if (!state.finding.draft() && state.drag && state.drag->tool == DICOMMouseTool::finding) state.drag.reset();
    return stored;
}

CanvasToolEffects handleCanvasEvent(CanvasToolState& state, const CanvasToolView& view, const CanvasEvent& event) {
    // A canvas that is not interactive still handles events in the 3D view, which openContextMenu
    // counts on when it offers its menu there.
    if (!view.interactive && view.mode != DICOMViewMode::volume) return {};
    if (view.size.width() <= 0 || view.size.height() <= 0) return {};
    Step step{state, view, canvasTransform(view, state.pan), {}};
    namespace e = canvas_event;
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            auto& effects = step.effects;
            if constexpr (std::is_same_v<T, e::Tool>) {
                effects.focus = true;
                effects.assign = value.tool;
            } else if constexpr (std::is_same_v<T, e::Down>) {
                step.press(value);
            } else if constexpr (std::is_same_v<T, e::Drag>) {
                step.move(value.point);
            } else if constexpr (std::is_same_v<T, e::Up>) {
                step.release(value.point);
            } else if constexpr (std::is_same_v<T, e::Hover>) {
                // With overlays off and nothing being placed, the pointer position is not tracked.
                // The return leaves just this visitor, and the empty effects are still returned
                // below.
                if (!view.showOverlays && !state.measurement.pending() && !state.finding.draft()) return;
                state.cursor = value.point ? std::optional(step.pixel(*value.point)) : std::nullopt;
            } else if constexpr (std::is_same_v<T, e::Slices>) {
                step.focusAndStopCine();
                if (view.mode == DICOMViewMode::volume)
                    step.changeZoom(std::exp(-0.1 * value.steps),
                                    QPointF(view.size.width() / 2, view.size.height() / 2));
                else
                    effects.stepSlices = value.steps;
            } else if constexpr (std::is_same_v<T, e::Series>) {
                step.focusAndStopCine();
                effects.stepSeries = value.steps;
            } else if constexpr (std::is_same_v<T, e::Magnify>) {
                effects.focus = true;
                step.changeZoom(value.factor, value.point);
            } else if constexpr (std::is_same_v<T, e::Context>) {
                step.focusAndStopCine();
                // Opening the menu abandons a half-placed measurement and the gesture, but the
                // open contour is kept.
                state.measurement.discard();
                state.drag.reset();
            } else if constexpr (std::is_same_v<T, e::Fit>) {
                effects.zoom = 1;
                state.pan = {};
            } else if constexpr (std::is_same_v<T, e::Undo>) {
                // The tool state is left alone here; the work is done when the canvas follows the
                // raised counter.
                effects.undo = true;
            } else if constexpr (std::is_same_v<T, e::Clear>) {
                effects.clear = true;
            } else if constexpr (std::is_same_v<T, e::Reset>) {
                effects.resetView = true;
            } else if constexpr (std::is_same_v<T, e::CancelFinding>) {
                resetFinding(state);
            }
        },
        event);
    return step.effects;
}

}  // namespace varnholt
