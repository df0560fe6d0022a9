#pragma once
// The lightbox: the frames of the active pane's series as a paged grid of side × side
// tiles (side 2, 3 or 4, from the workspace's `lightbox` value), under a bar with the
// panel and grid, the page buttons and indicator, a way back to the active slice's page
// and a way back to the panels.
//
// Everything shown belongs to the active pane: its frame range, its current frame (framed
// in the accent colour, its page shown first), its window and inversion (the tiles are
// made with them) and its rotation and mirroring (the tiles are drawn with them). Of its
// own the lightbox keeps only the page being browsed and the tiles of the page on screen:
// at most one page of tiles is held, a new page drops the old one's, and a hidden
// lightbox releases them. The page follows the active frame until the page buttons browse
// away; any change of the active frame, panel, series, study or grid side brings it back,
// while a change of window or inversion reloads the browsed page.
//
// A click on a tile shows that frame in the active pane and closes the lightbox; the
// tile's context menu sends it to another pane; a tile can be dragged onto a panel.
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "panels/dicom_lightbox_page.h"
#include "platform/tasks/task_handle.h"
#include "workspace/lightbox_tile.h"
#include "workspace/dicom_pane_watch.h"

class QLabel;
class QMenu;

namespace varnholt {

class CorvasseButton;
class DICOMLightboxCell;

class DICOMLightbox final : public QWidget {
    Q_OBJECT

public:
    /// Tiles are made at most this many pixels on their longest side.
    static constexpr int kTileLimit = 768;

    /// The lightbox over `workspace`, which must outlive it. Opens on the page of the
    /// active frame with nothing loaded.
    explicit DICOMLightbox(DICOMWorkspace* workspace, QWidget* parent = nullptr);
    ~DICOMLightbox() override;

    /// Where the lightbox stands now, derived from the live workspace.
    DICOMLightboxState state() const;

    /// The page buttons: stops cine and browses `delta` pages, within the pages.
    void browse(int delta);
    /// Back to the page of the active frame.
    void showSelected();
    /// Closes the lightbox (the workspace's side becomes 0).
    void backToPanels();
    /// A click on the cell of `index` drawn for `page`: shows that frame in the active pane
    /// and closes; nothing when `page` is no longer the page wanted.
    void choose(int index, const DICOMLightboxPage& page);
    /// The context menu's "В панель": that pane shows the frame and becomes active; nothing
    /// when `page` is no longer the page wanted or the pane is not shown.
    void sendToPanel(int index, int panel, const DICOMLightboxPage& page);
    /// The context menu of a cell (one item per shown pane).
    QMenu* cellMenu(int index, const DICOMLightboxPage& page, QWidget* parent);

    // View state.
    const std::optional<int>& browsingPage() const { return browsingPage_; }
    const std::optional<DICOMLightboxPage>& loaded() const { return loaded_; }
    const std::map<int, LightboxTile>& tiles() const { return tiles_; }
    const std::set<int>& failures() const { return failures_; }

    // Parts, for tests and accessibility.
    QWidget* navigationBar() const { return bar_; }
    QLabel* barLabel() const { return barLabel_; }
    QLabel* pageIndicator() const { return pageIndicator_; }
    CorvasseButton* backButton() const { return back_; }
    CorvasseButton* forwardButton() const { return forward_; }
    CorvasseButton* sliceButton() const { return slice_; }
    CorvasseButton* panelsButton() const { return panels_; }
    QWidget* placeholder() const { return placeholder_; }
    QWidget* grid() const { return grid_; }
    /// The cells in reading order (side × side of them).
    const std::vector<DICOMLightboxCell*>& cells() const { return cells_; }

signals:
    /// A tile or a failure of the loaded page arrived (the frame index).
    void frameLoaded(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// What, when it changes, brings the page back to the active frame.
    struct Followed {
        int index = 0;
        int activePanel = 0;
        std::string series;
        QUuid study;
        int grid = 0;
        friend bool operator==(const Followed&, const Followed&) = default;
    };

    void buildBar();
    void buildBody();
    void watchPane();
    /// Brings the bar, the cells and the load in line with the workspace.
    void refresh();
    void layoutCells();
    struct Load;
    void startLoad(const DICOMLightboxPage& page);
    /// Asks for the frames of the work list that may be made ahead of the one stored next.
    void askAhead(const std::shared_ptr<Load>& load);
    void ask(const std::shared_ptr<Load>& load, std::size_t position);
    /// Stores the finished frames that are next in the work list, in its order.
    void storeInOrder(const std::shared_ptr<Load>& load);
    void store(const DICOMLightboxPage& page, int index, std::optional<LightboxTile> tile);
    void releaseTiles();
    Followed followed() const;

    DICOMWorkspace* workspace_;
    std::optional<int> browsingPage_;
    std::optional<DICOMLightboxPage> loaded_;
    std::map<int, LightboxTile> tiles_;
    std::set<int> failures_;
    std::optional<Followed> followed_;
    std::optional<DICOMLightboxPage> loading_;  // the page the running load was started for
    platform::TaskHandle task_;
    DICOMPaneWatch paneWatch_;

    QWidget* bar_ = nullptr;
    QLabel* barLabel_ = nullptr;
    QLabel* pageIndicator_ = nullptr;
    CorvasseButton* back_ = nullptr;
    CorvasseButton* forward_ = nullptr;
    CorvasseButton* slice_ = nullptr;
    CorvasseButton* panels_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QWidget* grid_ = nullptr;
    std::vector<DICOMLightboxCell*> cells_;
};

/// One cell of the grid: the tile of one frame index, drawn for one page.
class DICOMLightboxCell final : public QWidget {
    Q_OBJECT

public:
    DICOMLightboxCell(DICOMLightbox* lightbox, DICOMWorkspace* workspace, QWidget* parent);

    /// The frame index and page the cell shows; redraws when they change.
    void setFrame(int index, const DICOMLightboxPage& page);
    int index() const { return index_; }
    const DICOMLightboxPage& page() const { return page_; }
    /// True when the index lies beyond the page's last frame (a black, inert area).
    bool beyondLast() const { return index_ >= page_.count; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paintContent(QPainter& painter);

    DICOMLightbox* lightbox_;
    DICOMWorkspace* workspace_;
    int index_ = 0;
    DICOMLightboxPage page_;
    std::optional<QPoint> pressedAt_;
};

}  // namespace varnholt
