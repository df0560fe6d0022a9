#pragma once
// The series strip beside the viewer panels: every loaded series grouped by study, each as
// a card with its thumbnail, and, while two or more comparison panes are shown, the slices
// of the active pane's series.
//
// A virtualised list: rows are derived from the workspace (panels/dicom_preview_rows.h)
// whenever it changes and painted by a delegate; only rows near the visible part load
// thumbnails, and slice pictures that scroll away are freed. The header of the section at
// the top stays pinned there while its section scrolls (drawn by the list itself).
//
// Clicking a card shows its series in the active pane (with Ctrl: in the second comparison
// pane; Ctrl with the left or right button is taken on the press, before the context menu);
// the context menu offers the active pane, the second pane, MPR and 3D. Cards and slices
// drag their payloads onto panels. Clicking a slice stops cine and shows it in the active
// pane. A new study generation rebuilds the strip from the top; a change of the active
// series from anywhere scrolls its card into view.
//
// The strip keeps no viewer state: everything comes from and goes to the workspace.
#include <QListView>
#include <QMetaObject>
#include <QPoint>

class QMenu;

#include <optional>
#include <string>
#include <vector>

#include "panels/dicom_preview_rows.h"
#include "workspace/dicom_workspace.h"
#include "workspace/dicom_pane_watch.h"

namespace varnholt {

class DICOMPreviewModel;
class DICOMThumbnails;

class DICOMPreviewStrip final : public QListView {
    Q_OBJECT

public:
    explicit DICOMPreviewStrip(DICOMWorkspace* workspace, QWidget* parent = nullptr);
    ~DICOMPreviewStrip() override;

    /// The rows shown, in order.
    const std::vector<DICOMPreviewRow>& rows() const;
    /// The width cards and slices are sized from (the list's viewport width).
    int stripWidth() const;
    DICOMThumbnails& thumbnails() const { return *thumbnails_; }
    /// The row whose header is pinned at the top, when one is (none while the section's
    /// own header is fully in view at the top).
    std::optional<int> pinnedRow() const;
    /// The rectangle (viewport coordinates) of the first row of `kind` whose key is `key`.
    QRect rowRect(DICOMPreviewRow::Kind kind, const std::string& key) const;

    /// The context menu's actions for a series, in order: "В активную панель", "Во вторую
    /// панель", "Открыть MPR", "Открыть 3D".
    void fillMenu(QMenu& menu, const std::string& seriesID);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void scheduleRefresh();
    void refresh();
    void restart();
    void watchActivePane();
    void scheduleLoads();
    void updateLoads();
    void scrollToActive();
    /// The row under a viewport point; none over the pinned header or empty space.
    std::optional<int> rowAt(const QPoint& point) const;
    QRect pinnedRect() const;
    void startDrag(const DICOMPreviewRow& row);
    void activate(const DICOMPreviewRow& row, Qt::KeyboardModifiers modifiers);

    DICOMWorkspace* workspace_;
    DICOMPreviewModel* model_;
    DICOMThumbnails* thumbnails_;
    bool refreshQueued_ = false;
    bool loadsQueued_ = false;
    DICOMPaneWatch paneWatch_;
    /// The active series id last seen; unset until the strip has seen one (the first value
    /// does not scroll).
    std::optional<std::optional<std::string>> lastActive_;
    // Keys of the slices and series near the visible part at the last update.
    std::vector<QString> nearSlices_;
    std::vector<QString> nearSeries_;
    std::optional<int> pressRow_;
    QPoint pressPoint_;
    bool swallowMenu_ = false;
};

}  // namespace varnholt
