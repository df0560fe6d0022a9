#pragma once
// The workbench's side panel, 230 wide and scrolling: the instrument grid, whose tile
// chooses the instrument seen in the frame (the session's instrument, the status line and
// the saved session), and the bookmarks of the recording shown, newest first, each seeking
// the recording to its moment.
#include <QScrollArea>

#include <vector>

class QGridLayout;
class QVBoxLayout;

namespace varnholt {

class BookmarkRow;
class InstrumentTile;
class VideoScreenModel;

inline constexpr int kWorkbenchSidePanelWidth = 230;

class WorkbenchSidePanel final : public QScrollArea {
    Q_OBJECT

public:
    /// `model` (and its controller) must outlive the panel.
    explicit WorkbenchSidePanel(VideoScreenModel& model, QWidget* parent = nullptr);

    const std::vector<InstrumentTile*>& tiles() const { return tiles_; }
    const std::vector<BookmarkRow*>& bookmarkRows() const { return rows_; }

private:
    void choose(InstrumentTile* tile);
    void refreshTiles();
    void rebuildBookmarks();

    VideoScreenModel& model_;
    std::vector<InstrumentTile*> tiles_;
    QVBoxLayout* bookmarkColumn_ = nullptr;
    std::vector<BookmarkRow*> rows_;
};

}  // namespace varnholt
