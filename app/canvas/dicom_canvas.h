#pragma once
// The slice canvas of one panel: draws the pane's image (a 2D frame, an MPR plane or the
// 3D image) from the workspace's display-bitmap cache under the display transform, with
// its overlays, and turns mouse, wheel and context-menu input into tool actions: the view
// tools, the measurements and the contour tool. Everything it shows is read from the
// workspace and the pane; only the view state (bitmap, pan, pointer, the gesture in
// progress, the measurement being placed and the open contour) lives here. The finished
// measurements belong to the pane, so a canvas made anew for it shows them again.
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "canvas/dicom_canvas_event.h"
#include "canvas/dicom_canvas_inputs.h"
#include "canvas/dicom_canvas_tools.h"
#include "canvas/dicom_finding_controls.h"
#include "canvas/dicom_finding_plane.h"
#include "canvas/dicom_finding_tool.h"
#include "canvas/dicom_mouse_surface.h"
#include "canvas/dicom_overview.h"
#include "canvas/dicom_viewport.h"
#include "dicom/dicom_window.h"
#include "platform/tasks/task_handle.h"
#include "workspace/dicom_annotation.h"
#include "workspace/dicom_measurements.h"
#include "workspace/dicom_mouse_tool.h"
#include "workspace/dicom_pane.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

class DICOMCanvas final : public QWidget {
    Q_OBJECT

public:
    /// The canvas of panel `panelIndex`; it shows `workspace->pane(panelIndex)`.
    DICOMCanvas(DICOMWorkspace* workspace, int panelIndex, QWidget* parent = nullptr);
    ~DICOMCanvas() override;

    /// Called after a press or wheel made this canvas's pane the active panel.
    void setOnFocus(std::function<void()> onFocus) { onFocus_ = std::move(onFocus); }
    /// Called when a double click asks to maximise the panel.
    void setOnMaximize(std::function<void()> onMaximize) { onMaximize_ = std::move(onMaximize); }
    /// Whether the canvas takes pointer input (in the 3D view it always does).
    void setInteractive(bool interactive) { interactive_ = interactive; }

    int panelIndex() const { return panelIndex_; }
    /// The pane shown.
    DICOMPaneRef state() const;
    /// The shown pane is the workspace's active panel.
    bool active() const;
    /// The shown image is being replaced by a load (2D and compare modes).
    bool reading() const;
    const DICOMCanvasInputs& inputs() const { return inputs_; }
    /// The key of the display bitmap wanted now.
    QString pixelKey() const;
    /// The key of the image the shown bitmap was made for.
    const QString& displayedKey() const { return shown_.displayedKey; }
    const std::optional<QImage>& bitmap() const { return shown_.bitmap; }
    /// Image pixels → widget points for a panel of `size`.
    QTransform transform(QSizeF size) const;
    QPointF pan() const { return tools_.pan; }
    std::optional<FindingPlane> findingPlane() const;
    std::optional<FindingPlane> readyPlane() const;

    /// Handles one input event for a canvas of `size` (the mouse surface's only way in).
    void handle(const CanvasEvent& event, QSizeF size);
    /// Where the finished measurements of the shown image are filed in the pane.
    DICOMMeasurementKey measurementKey() const;
    /// The finished measurements of the shown image, oldest first.
    std::vector<DICOMAnnotation> annotations() const;
    /// The measurement being placed.
    const std::optional<DICOMAnnotation>& pendingMeasurement() const { return tools_.measurement.pending(); }
    /// The open contour and its notice.
    const DICOMFindingTool& findingTool() const { return tools_.finding; }
    /// Closes the open contour into a finding of the workspace.
    void closeFinding();
    /// Removes the open contour's last vertex, or the slice's last stored contour.
    void undoFinding();
    /// Drops the open contour, showing `notice` in the contour controls.
    void resetFinding(std::optional<QString> notice = std::nullopt);
    /// What the contour controls under the image show now.
    FindingControls findingControls() const;
    /// The navigator in the bottom-trailing corner, while the pane is zoomed in.
    const DICOMOverviewButton* overviewButton() const { return overview_; }
    /// The contour controls under the image, while they are shown.
    const DICOMFindingControlsView* findingControlsView() const { return findingControls_; }
    /// The context menu for the workspace's current state.
    std::vector<DICOMContextItem> contextMenu() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    // ---- dicom_canvas.cpp: following the workspace, the bitmap task, drawing ----
    void watchWorkspace();
    void watchPane();
    /// Follows the active pane while it is another pane: its frame draws the reference line.
    void watchActivePane();
    /// Re-reads what is shown and runs the change handlers and the bitmap task.
    void refresh();
    void restartBitmapTask();
    void clampPan();
    DICOMPaneView paneView() const;
    QSizeF panelSize() const { return QSizeF(size()); }

    // ---- dicom_canvas_input.cpp: mouse, wheel, context menu and the tool effects ----
    CanvasToolView toolView(QSizeF size) const;
    void apply(const CanvasToolEffects& effects);
    void dispatch(const std::optional<CanvasEvent>& event);
    void openContextMenu(QPoint globalPosition);
    void focus();
    void placeCrosshair(QPointF pixel);
    /// Writes the pane's measurements back as `change` leaves them for the shown image.
    void changeMeasurements(const std::function<void(DICOMMeasurements&, const DICOMMeasurementKey&)>& change);
    FindingCloseContext closeContext() const;
    /// Shows the contour controls on the active canvas while the contour tool is chosen
    /// or a contour is open, outside the 3D view.
    void placeFindingControls();
    /// Shows the navigator while the pane is zoomed in on a current bitmap.
    void placeOverview();
    /// The change handlers of the tool state when what it refers to changed.
    void followToolState(bool frameChanged, bool wasActive);

    DICOMWorkspace* workspace_;
    const int panelIndex_;
    DICOMPaneRef pane_;
    QList<QMetaObject::Connection> paneConnections_;
    DICOMPaneRef activePane_;
    QList<QMetaObject::Connection> activePaneConnections_;
    bool interactive_ = true;
    std::function<void()> onFocus_;
    std::function<void()> onMaximize_;

    DICOMCanvasInputs inputs_;
    DICOMShownBitmap shown_;
    std::optional<QTransform> previousTransform_;
    CanvasToolState tools_;

    // What the change handlers compare against.
    QString lastFrameKey_;
    bool lastActive_ = false;
    int lastMeasurementRevision_ = 0;
    int lastUndoRevision_ = 0;
    int lastResetRevision_ = 0;
    std::optional<FindingPlane> lastFindingPlane_;

    platform::TaskHandle bitmapTask_;
    QString requestedKey_;

    DICOMMouseSurface surface_;
    DICOMFindingControlsView* findingControls_ = nullptr;
    DICOMOverviewButton* overview_ = nullptr;
};

}  // namespace varnholt
