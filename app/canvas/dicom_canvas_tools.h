#pragma once
// The canvas's tool state machine: which tool a press uses, the press–move–release
// gestures (window and level, pan, zoom, slice browsing, 3D rotation, crosshair,
// measurements and their handles, contour vertices) and the direct commands of the
// context menu and the wheel. It works on a plain value — the gesture, the pointer, the
// pan, the measurement being placed and the open contour — and reports what the canvas
// must change outside it (pane, workspace), the finished measurements of the shown image
// among them, as effects, so every transition can be checked as a table.
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

#include "canvas/dicom_canvas_event.h"
#include "canvas/dicom_canvas_gestures.h"
#include "canvas/dicom_finding_tool.h"
#include "canvas/dicom_measurement_draft.h"
#include "canvas/dicom_viewport.h"
#include "dicom/dicom_image.h"
#include "dicom/dicom_window.h"
#include "workspace/dicom_annotation.h"
#include "workspace/dicom_mouse_tool.h"
#include "workspace/dicom_view_mode.h"

namespace varnholt {

/// One press–move–release gesture, captured at the press.
struct CanvasDrag {
    /// A finished measurement of the image and the point of it being moved.
    struct Editing {
        int annotation = 0;
        int handle = 0;
        friend bool operator==(const Editing&, const Editing&) = default;
    };

    DICOMMouseTool tool = DICOMMouseTool::browse;
    QPointF screen;  // press point, screen points
    QPointF pixel;   // press point, image pixels
    QPointF pan;     // the canvas's pan at the press
    double zoom = 1;
    DICOMWindow window;
    double yaw = 0;
    double pitch = 0;
    int steps = 0;         // slices already stepped by a browse drag
    bool didDrag = false;  // moved 3 points or more from `screen`
    std::optional<Editing> editing;
    std::optional<FindingPlane> plane;  // captured by a contour press

    friend bool operator==(const CanvasDrag&, const CanvasDrag&) = default;
};

/// What the machine keeps of one canvas.
struct CanvasToolState {
    std::optional<CanvasDrag> drag;
    std::optional<QPointF> cursor;      // image pixels
    QPointF pan;                        // unclamped offset in points
    DICOMMeasurementDraft measurement;  // the one being placed
    DICOMFindingTool finding;
};

/// What the machine reads of the canvas, its pane and the workspace at one event.
struct CanvasToolView {
    QSizeF size;
    const DICOMImage* image = nullptr;   // the shown image; none draws nothing
    std::vector<DICOMAnnotation> saved;  // its finished measurements, oldest first (the pane's)
    bool interactive = true;
    bool reading = false;
    bool current = true;  // the bitmap on screen is the current image's
    bool reslice = false;
    DICOMViewMode mode = DICOMViewMode::original;
    DICOMMouseTool tool = DICOMMouseTool::browse;
    DICOMMouseTool middleTool = DICOMMouseTool::window;
    bool maximizable = false;
    bool showOverlays = true;
    bool active = false;
    std::optional<FindingPlane> readyPlane;
    DICOMPaneView pane;
    DICOMWindow window;
    double yaw = 0;
    double pitch = 0;
};

/// What an event asks of the pane and the workspace, in the order the canvas applies it.
struct CanvasToolEffects {
    /// The shown image's finished measurements, when the event finished or edited one;
    /// stored first, for the image the event was handled on.
    std::optional<std::vector<DICOMAnnotation>> saved;
    bool focus = false;
    bool stopCine = false;
    bool maximize = false;
    bool showOverlays = false;             // turn the overlays on
    std::optional<DICOMMouseTool> assign;  // to the primary button
    std::optional<double> zoom;
    std::optional<DICOMWindow> window;
    std::optional<DICOMVolumeAngles> angles;
    bool render = false;
    bool turning = false;  // the render is a frame of a view being turned, the still frame at the release
    int stepSlices = 0;
    std::optional<int> stepSeries;
    std::optional<QPointF> crosshair;  // image pixels
    bool closeFinding = false;
    bool undo = false;       // undo counter + 1
    bool clear = false;      // clear counter + 1
    bool resetView = false;  // the pane's view and its DICOM window

    friend bool operator==(const CanvasToolEffects&, const CanvasToolEffects&) = default;
};

/// The tool of a press: 0 primary (Control: window; else Shift: pan; else `tool`), 2
/// `middle`, 3 pan, 4 length; nothing for the secondary button and 5 or above. In the 3D
/// view every tool but window, zoom and pan rotates the volume (`browse`).
std::optional<DICOMMouseTool> pressedTool(int button, bool control, bool shift, DICOMMouseTool tool,
                                          DICOMMouseTool middle, bool volume);

/// Handles one event of the canvas of `view.size`.
CanvasToolEffects handleCanvasEvent(CanvasToolState& state, const CanvasToolView& view, const CanvasEvent& event);

/// Drops the open contour with `notice`; a contour gesture in progress ends without effect.
void resetFinding(CanvasToolState& state, std::optional<QString> notice = std::nullopt);

/// Closes the open contour through `context`; a contour gesture in progress ends when the
/// draft is gone (stored, or dropped because the slice changed). True when stored.
bool closeFinding(CanvasToolState& state, const FindingCloseContext& context);

/// The display transform the machine uses for `view` and `pan`.
QTransform canvasTransform(const CanvasToolView& view, QPointF pan);

}  // namespace varnholt
