#pragma once
// The slice canvas of one panel: draws the pane's image (a 2D frame, an MPR plane or the
// 3D image) from the workspace's display-bitmap cache under the display transform, with
// its overlays, and turns mouse and wheel input into the view tools: browse, window,
// pan and zoom. Everything it shows is read from the workspace and the pane; only the
// view state (bitmap, pan, pointer, the gesture in progress) lives here.
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <optional>

#include "canvas/dicom_canvas_gestures.h"
#include "canvas/dicom_canvas_inputs.h"
#include "canvas/dicom_finding_plane.h"
#include "canvas/dicom_viewport.h"
#include "dicom/dicom_window.h"
#include "platform/tasks/task_handle.h"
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
    QPointF pan() const { return pan_; }
    std::optional<FindingPlane> findingPlane() const;
    std::optional<FindingPlane> readyPlane() const;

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
    /// A press–move–release gesture, captured at the press.
    struct Drag {
        DICOMMouseTool tool;
        QPointF screen;
        QPointF pixel;
        QPointF pan;
        double zoom = 1;
        DICOMWindow window;
        double yaw = 0;
        double pitch = 0;
        int steps = 0;
        bool didDrag = false;
    };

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

    // ---- dicom_canvas_input.cpp: mouse and wheel ----
    std::optional<QPointF> pixelAt(QPointF screen) const;
    bool acceptsInput() const;
    void focus();
    void press(QPointF point, int button, bool control, bool shift, int count);
    void move(QPointF point);
    void release(QPointF point);
    void stepSlices(int steps);
    void stepSeries(int steps);
    void changeZoom(double factor, QPointF around);
    void placeCrosshair(QPointF pixel);
    int clickCount(QMouseEvent* event);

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
    QPointF pan_;
    std::optional<QPointF> cursor_;
    std::optional<Drag> drag_;

    // What the change handlers compare against.
    QString lastFrameKey_;
    bool lastActive_ = false;
    int lastMeasurementRevision_ = 0;
    int lastUndoRevision_ = 0;
    int lastResetRevision_ = 0;

    platform::TaskHandle bitmapTask_;
    QString requestedKey_;

    // Mouse surface state.
    std::optional<int> activeButton_;
    DICOMScrollSteps scroll_;
    int clicks_ = 0;
    qint64 lastClickTime_ = 0;
    QPointF lastClickPoint_;
    Qt::MouseButton lastClickButton_ = Qt::NoButton;
};

}  // namespace varnholt
