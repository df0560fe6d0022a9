#pragma once
// One cell of the viewer grid: a 25-pixel header over the image area.
//
// The header carries, in the compare grid, the panel's number and a handle that drags the
// shown slice to another panel; then the title (click: make this panel active; context
// menu: show another series here), the synchronisation button (compare grid), maximise and
// close. The image area shows the slice canvas while there is an image, with the text
// overlay over it, the reconstruction error with a way back to 2D, a progress indicator
// while the pane's image loads (nothing while the viewer reports an error), or a prompt to
// drop a series; the slice track runs along its right edge. The whole panel takes dropped
// drag payloads and hands them to the workspace.
//
// The panel keeps nothing of the viewer's state: everything it shows is derived from the
// workspace and the pane its index maps to, anew whenever one of them changes.
#include <QMetaObject>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "workspace/dicom_pane_watch.h"
#include "workspace/dicom_workspace.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace varnholt {

class DICOMCanvas;
class DICOMPanelOverlay;
class DICOMSliceTrack;

class DICOMPanel final : public QWidget {
    Q_OBJECT

public:
    /// What the image area shows.
    enum class ImageState { image, volumeError, loading, blank, empty };
    Q_ENUM(ImageState)

    static constexpr int kHeaderHeight = 25;

    DICOMPanel(DICOMWorkspace* workspace, int index, QWidget* parent = nullptr);
    ~DICOMPanel() override;

    int index() const { return index_; }
    bool isActive() const;
    ImageState imageState() const { return imageState_; }
    /// The key of what the panel shows (see panelFrameKey).
    QString frameKey() const;
    QString heading() const;
    /// The canvas while there is an image, else null.
    DICOMCanvas* canvas() const { return canvas_; }
    /// The text over the image (hidden while it has nothing to show).
    DICOMPanelOverlay* overlay() const { return overlay_; }
    /// The slice track (hidden in 3D and for a single frame outside MPR).
    DICOMSliceTrack* track() const { return track_; }

    /// Makes this panel the active one (stopping cine); nothing when it already is.
    void focus();
    /// 2D: closes the study; compare: closes this pane; MPR and 3D: back to 2D.
    void close();

    // Header parts, for the screen's tests and accessibility.
    QWidget* header() const { return header_; }
    QLabel* badge() const { return badge_; }
    QLabel* dragHandle() const { return dragHandle_; }
    QLabel* title() const { return title_; }
    QToolButton* syncButton() const { return sync_; }
    QToolButton* maximizeButton() const { return maximize_; }
    QToolButton* closeButton() const { return close_; }

    /// The series menu's entries in list order: label and series id.
    std::vector<std::pair<QString, std::string>> seriesMenuEntries() const;
    /// The synchronisation button's action.
    void toggleSynchronization();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildImageArea();
    /// Recomputes everything shown; later changes are gathered into one refresh.
    void refresh();
    void scheduleRefresh();
    void watchPane();
    void refreshHeader(const DICOMPaneRef& pane, bool active);
    void refreshImageArea(const DICOMPaneRef& pane);
    void showSeriesMenu(const QPoint& at);
    void startDrag();
    void elideTitle();

    DICOMWorkspace* workspace_;
    int index_;
    bool refreshQueued_ = false;
    std::optional<bool> borderActive_;  // the active state the border was last painted for
    DICOMPaneWatch paneWatch_;
    std::optional<std::string> handleSeriesID_;  // series id taken when the header was built
    std::optional<QPoint> dragStart_;
    QString heading_;
    ImageState imageState_ = ImageState::empty;

    QWidget* header_ = nullptr;
    QLabel* badge_ = nullptr;
    QLabel* dragHandle_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* sync_ = nullptr;
    QToolButton* maximize_ = nullptr;
    QToolButton* close_ = nullptr;

    QWidget* imageArea_ = nullptr;
    QStackedLayout* imageStack_ = nullptr;
    DICOMCanvas* canvas_ = nullptr;  // a child of the image area
    QWidget* errorBlock_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* blank_ = nullptr;
    QPushButton* emptyButton_ = nullptr;
    DICOMPanelOverlay* overlay_ = nullptr;  // a child of the image area, over the canvas
    DICOMSliceTrack* track_ = nullptr;
};

}  // namespace varnholt
