/*
 * Shows the workspace's series and slices as a scrolling list whose current section header stays
 * pinned at the top, and turns clicks, drags and menu choices into workspace calls. Workspace
 * signals queue one refresh, which rebuilds the rows, hands them to the model as a minimal change,
 * lays the list out again and queues a pass over the thumbnails. The delegate reads rows straight
 * from the strip and looks each series up by id when it sizes or paints. Scrolling and resizing
 * queue only the thumbnail pass and, for a resize, a new layout. A new study bypasses the queue
 * and starts from an empty list.
 */
#include "panels/dicom_preview_strip.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <set>

#include "panels/dicom_preview_painting.h"
#include "panels/dicom_thumbnails.h"
#include "theme/plain_tool_tip.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"

namespace varnholt {

namespace {

using Kind = DICOMPreviewRow::Kind;

// Returns a pointer into the workspace's own list, or null when the series is gone. Use it at once
// and do not keep it: rows can outlive the series they name until the next refresh.
const DICOMSeries* findSeries(const DICOMWorkspace& workspace, const std::string& id) {
    for (const DICOMSeries& series : workspace.series())
        if (series.id == id) return &series;
    return nullptr;
}

bool isHeader(Kind kind) { return kind == Kind::studyHeader || kind == Kind::sliceHeader; }

QString sliceKey(const DICOMPreviewRow& row) { return QString::fromStdString(row.key); }

}  // namespace

/// The strip's rows as a flat list model; a change keeps the rows both lists share at the
/// start and the end, so the list keeps its scroll position.
class DICOMPreviewModel final : public QAbstractListModel {
public:
    DICOMPreviewModel(DICOMWorkspace* workspace, QObject* parent) : QAbstractListModel(parent), workspace_(workspace) {}

    const std::vector<DICOMPreviewRow>& rows() const { return rows_; }

    // Finds the rows equal at both ends and replaces only the stretch between them. From A B C D
    // to A X C D the start shares one row and the end two, so B is removed and X inserted at
    // position 1.
    void setRows(std::vector<DICOMPreviewRow> next) {
        const std::size_t oldCount = rows_.size();
        const std::size_t newCount = next.size();
        std::size_t prefix = 0;
        while (prefix < oldCount && prefix < newCount && rows_[prefix] == next[prefix]) ++prefix;
        std::size_t suffix = 0;
        // The end may not reach into rows already counted at the start. From A A to A the start
        // takes one row, nothing is left in the new list to match, and exactly one row is removed.
        while (suffix < oldCount - prefix && suffix < newCount - prefix &&
               rows_[oldCount - 1 - suffix] == next[newCount - 1 - suffix])
            ++suffix;
        if (oldCount - prefix - suffix > 0) {
            // The model calls take the last row inclusively, hence the - 1, while erase takes an
            // end position. The begin call has to come before the list changes.
            beginRemoveRows({}, static_cast<int>(prefix), static_cast<int>(oldCount - suffix - 1));
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(prefix),
                        rows_.begin() + static_cast<std::ptrdiff_t>(oldCount - suffix));
            endRemoveRows();
        }
        if (newCount - prefix - suffix > 0) {
            beginInsertRows({}, static_cast<int>(prefix), static_cast<int>(newCount - suffix - 1));
            // After the removal the list holds just the shared start and end, so inserting at
            // `prefix` lands between them. The rows are copied because `next` is still needed
            // whole below.
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(prefix),
                         next.begin() + static_cast<std::ptrdiff_t>(prefix),
                         next.begin() + static_cast<std::ptrdiff_t>(newCount - suffix));
            endInsertRows();
        }
        // Row equality leaves the frame out, so a row that counted as unchanged may hold an old
        // one until this assignment.
        rows_ = std::move(next);  // the kept rows may carry newer frames
        // Every row is reported as changed because titles and headers also depend on the
        // patient-data switch and the active panel, which the rows do not record.
        if (!rows_.empty()) emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
    }

    // Leaves nothing for the next setRows to match, so the list is built anew and no position is
    // carried over.
    void reset() {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        // A valid parent is a row, and rows of a flat list have no children.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    // Supplies only words, for tooltips and accessibility; the picture of a row comes from the
    // delegate, which does not ask here.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
        const DICOMPreviewRow& row = rows_[static_cast<std::size_t>(index.row())];
        if (role == Qt::ToolTipRole) return toolTip(row);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return label(row);
        return {};
    }

    QString toolTip(const DICOMPreviewRow& row) const {
        switch (row.kind) {
            case Kind::series:
                // A series that has gone yields empty text, which the strip answers by hiding the
                // tooltip.
                if (const DICOMSeries* series = findSeries(*workspace_, row.seriesID))
                    return seriesCardToolTip(*series, workspace_->showInfo());
                return {};
            case Kind::slice:
                return sliceToolTip(row.index);
            case Kind::sliceHeader:
                return QStringLiteral("Перетащите срез в нужное окно");
            case Kind::studyHeader:
                return {};
        }
        return {};
    }

    QString label(const DICOMPreviewRow& row) const {
        const DICOMSeries* series = findSeries(*workspace_, row.seriesID);
        switch (row.kind) {
            case Kind::studyHeader:
                // The patient line follows the patient-data switch, so the label reveals no more
                // than the painted header does.
                return series ? studyHeaderText(series->first(), row.count, workspace_->showInfo()).patient : QString();
            case Kind::series:
                return series ? seriesCardTitle(*series, workspace_->showInfo()) : QString();
            case Kind::sliceHeader:
                return sliceHeaderTitle(workspace_->activePanel());
            case Kind::slice:
                return sliceToolTip(row.index);
        }
        return {};
    }

private:
    DICOMWorkspace* workspace_;
    std::vector<DICOMPreviewRow> rows_;
};

namespace {

/// Sizes and paints the rows of the strip.
class DICOMPreviewDelegate final : public QStyledItemDelegate {
public:
    DICOMPreviewDelegate(DICOMWorkspace* workspace, const DICOMPreviewStrip* strip, QObject* parent)
        : QStyledItemDelegate(parent), workspace_(workspace), strip_(strip) {}

    // Heights follow from the strip's width and from texts that can change without any row
    // changing, so either kind of change needs a new layout to be asked for.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int width = strip_->stripWidth();
        const DICOMPreviewRow& row = strip_->rows()[static_cast<std::size_t>(index.row())];
        return {width, height(row, width)};
    }

    int height(const DICOMPreviewRow& row, int width) const {
        switch (row.kind) {
            case Kind::studyHeader:
                if (const DICOMSeries* series = findSeries(*workspace_, row.seriesID))
                    return studyHeaderHeight(studyHeaderText(series->first(), row.count, workspace_->showInfo()),
                                             width);
                // A header whose series is gone still takes one pixel, which gives the row a place
                // in the layout until the next refresh.
                return 1;
            case Kind::series:
                return seriesCardHeight(width);
            case Kind::sliceHeader:
                return sliceHeaderHeight();
            case Kind::slice:
                return sliceRowHeight(width);
        }
        return 1;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        paintRow(*painter, option.rect, strip_->rows()[static_cast<std::size_t>(index.row())]);
    }

    // Paints a row into any rectangle, which lets the pinned header reuse it away from the row's
    // own place.
    void paintRow(QPainter& painter, const QRect& rect, const DICOMPreviewRow& row) const {
        const int width = strip_->stripWidth();
        const DICOMSeries* series = findSeries(*workspace_, row.seriesID);
        // The paint functions leave fonts and pens behind; saving here keeps them from reaching
        // the next row.
        painter.save();
        switch (row.kind) {
            case Kind::studyHeader:
                if (series)
                    paintStudyHeader(painter, rect,
                                     studyHeaderText(series->first(), row.count, workspace_->showInfo()));
                break;
            case Kind::series: {
                if (!series) break;
                const std::optional<DICOMSeries> active = workspace_->activeSeries();
                DICOMSeriesCardContent card{
                    seriesCardTitle(*series, workspace_->showInfo()), active && active->id == series->id,
                    series->frameCount(),
                    strip_->thumbnails().look(DICOMThumbnails::Kind::series, QString::fromStdString(series->id))};
                paintSeriesCard(painter, rect, width, card);
                break;
            }
            case Kind::sliceHeader:
                paintSliceHeader(painter, rect, workspace_->activePanel());
                break;
            case Kind::slice: {
                const DICOMPaneRef pane = workspace_->pane(workspace_->activePanel());
                // Whether a slice is current is read from the pane at painting time, so moving to
                // another frame needs a repaint but no new rows.
                paintSliceRow(painter, rect, width, row.index, pane && pane->index() == row.index,
                              strip_->thumbnails().look(DICOMThumbnails::Kind::slice, sliceKey(row)));
                break;
            }
        }
        painter.restore();
    }

private:
    DICOMWorkspace* workspace_;
    const DICOMPreviewStrip* strip_;
};

}  // namespace

DICOMPreviewStrip::DICOMPreviewStrip(DICOMWorkspace* workspace, QWidget* parent)
    : QListView(parent),
      workspace_(workspace),
      model_(new DICOMPreviewModel(workspace, this)),
      thumbnails_(new DICOMThumbnails(workspace, this)) {
    setModel(model_);
    setItemDelegate(new DICOMPreviewDelegate(workspace_, this, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Rows differ in height by kind, so each has to be measured on its own.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    // The scroll bar's value then counts pixels, which scrollToActive relies on when it adds a
    // pixel distance to it.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport width steady. Row heights depend on that
    // width, so a bar coming and going with the content would change the layout.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(false);
    setDragEnabled(false);  // drags are started by hand, with the workspace's payload
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, CorvasseTheme::base());
    palette.setColor(QPalette::Window, CorvasseTheme::base());
    setPalette(palette);
    viewport()->setAutoFillBackground(true);

    // A picture that arrives needs only a repaint, since its square is sized by the strip's width
    // and not by the picture.
    connect(thumbnails_, &DICOMThumbnails::changed, viewport(), qOverload<>(&QWidget::update));
    // Connected to restart directly, so rows of the old study do not wait for the queued refresh
    // to disappear.
    connect(workspace_, &DICOMWorkspace::studyGenerationChanged, this, &DICOMPreviewStrip::restart);
    // One workspace action can send several of these signals; scheduleRefresh merges them into a
    // single rebuild.
    for (auto signal :
         {&DICOMWorkspace::seriesChanged, &DICOMWorkspace::panesChanged, &DICOMWorkspace::activePanelChanged,
          &DICOMWorkspace::lightboxChanged, &DICOMWorkspace::modeChanged, &DICOMWorkspace::columnsChanged,
          &DICOMWorkspace::rowsChanged, &DICOMWorkspace::maximizedChanged, &DICOMWorkspace::showInfoChanged,
          &DICOMWorkspace::fullFramesOnlyChanged, &DICOMWorkspace::demoEdgesChanged})
        connect(workspace_, signal, this, &DICOMPreviewStrip::scheduleRefresh);
    refresh();
}

DICOMPreviewStrip::~DICOMPreviewStrip() = default;

const std::vector<DICOMPreviewRow>& DICOMPreviewStrip::rows() const { return model_->rows(); }

// Never below 1, so that sizes derived from it stay usable before the widget has been laid out.
int DICOMPreviewStrip::stripWidth() const { return std::max(viewport()->width(), 1); }

void DICOMPreviewStrip::scheduleRefresh() {
    if (refreshQueued_) return;
    refreshQueued_ = true;
    // The zero timer fires once control is back in the event loop, after the current round of
    // changes. If refresh or restart has run in the meantime the flag is down and the queued call
    // does nothing.
    QTimer::singleShot(0, this, [this] {
        if (refreshQueued_) refresh();
    });
}

// Brings the list in line with the workspace. Calling it directly also settles a queued refresh,
// because the flag is cleared first.
void DICOMPreviewStrip::refresh() {
    refreshQueued_ = false;
    watchActivePane();
    model_->setRows(previewRows(*workspace_));
    // Asked for even when no row changed: switching patient data on or off can give a study header
    // more or fewer lines.
    scheduleDelayedItemsLayout();

    // The active card is the selected element, for accessibility.
    const std::optional<DICOMSeries> active = workspace_->activeSeries();
    // The selection is set through the selection model because the list's own mode lets the user
    // select nothing.
    selectionModel()->clearSelection();
    const std::optional<std::string> activeID = active ? std::optional(active->id) : std::nullopt;
    for (std::size_t i = 0; i < rows().size(); ++i)
        if (activeID && rows()[i].kind == Kind::series && rows()[i].seriesID == *activeID)
            selectionModel()->select(model_->index(static_cast<int>(i)), QItemSelectionModel::Select);

    // lastActive_ is an optional inside an optional: the outer one is empty until the first
    // refresh, and the inner one is empty when no series was active. This tells a first look,
    // which must not scroll, from a real change of series.
    const bool firstLook = !lastActive_.has_value();
    const bool moved = !firstLook && *lastActive_ != activeID;
    lastActive_ = activeID;
    if (moved && activeID) scrollToActive();
    viewport()->update();
    // Which rows are near depends on where they now lie, so the thumbnails are looked over after
    // every rebuild.
    scheduleLoads();
}

void DICOMPreviewStrip::restart() {
    // A new study: every card, picture and the scroll position start afresh.
    refreshQueued_ = false;
    thumbnails_->clear();
    // The near lists name requests of the old study. Emptied together with the thumbnails, they
    // keep the next pass from releasing keys that belong to it.
    nearSlices_.clear();
    nearSeries_.clear();
    // A remembered press is a row number and would point at a different row in the new list.
    pressRow_.reset();
    model_->reset();
    // Makes the coming refresh count as a first look, so it leaves the scroll position at the top.
    lastActive_.reset();
    verticalScrollBar()->setValue(0);
    refresh();
}

void DICOMPreviewStrip::watchActivePane() {
    const DICOMPaneRef pane = workspace_->pane(workspace_->activePanel());
    // Changes of the pane's series or frames alter the rows and so queue a refresh. When follow
    // returns false the method ends here, so repeated refreshes do not add the index connection
    // below again.
    if (!paneWatch_.follow(pane, {&DICOMPane::seriesIDChanged, &DICOMPane::framesChanged}, this,
                           [this] { scheduleRefresh(); }))
        return;
    // A new frame index only moves the highlighted slice, for which a repaint is enough; a rebuild
    // at every step of playback is avoided.
    paneWatch_.also(&DICOMPane::indexChanged, viewport(), [this] { viewport()->update(); });
}

void DICOMPreviewStrip::scrollToActive() {
    const std::optional<DICOMSeries> active = workspace_->activeSeries();
    if (!active) return;
    for (std::size_t i = 0; i < rows().size(); ++i) {
        if (rows()[i].kind != Kind::series || rows()[i].seriesID != active->id) continue;
        const QModelIndex index = model_->index(static_cast<int>(i));
        scrollTo(index, QAbstractItemView::EnsureVisible);
        // The pinned header must not cover the card.
        const QRect card = visualRect(index);
        // Read after scrollTo, because which header is pinned, and how far it is pushed up,
        // depends on the scroll position. With the pinned header ending at 59 and the card
        // starting at 20, the list goes back by 60 - 20 = 40 pixels.
        const QRect pinned = pinnedRect();
        if (!pinned.isEmpty() && card.top() < pinned.bottom() + 1)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - (pinned.bottom() + 1 - card.top()));
        return;
    }
}

// Scrolling calls this many times in a row; the flag merges those calls into one pass per turn of
// the event loop.
void DICOMPreviewStrip::scheduleLoads() {
    if (loadsQueued_) return;
    loadsQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        if (loadsQueued_) updateLoads();
    });
}

// Requests thumbnails for the rows near the view and releases those that were near on the last
// pass but no longer are. nearSlices_ and nearSeries_ carry the keys from one pass to the next.
void DICOMPreviewStrip::updateLoads() {
    loadsQueued_ = false;
    // Rows within half a viewport of the visible part load; the rest let go.
    const int margin = viewport()->height() / 2;
    // A viewport 600 high accepts rows from 300 above its top to 300 below its bottom, so pictures
    // can be under way before their rows scroll into view.
    const QRect near = viewport()->rect().adjusted(0, -margin, 0, margin);
    std::vector<QString> slices;
    std::vector<QString> series;
    for (std::size_t i = 0; i < rows().size(); ++i) {
        const DICOMPreviewRow& row = rows()[i];
        if (row.kind != Kind::series && row.kind != Kind::slice) continue;
        if (!visualRect(model_->index(static_cast<int>(i))).intersects(near)) continue;
        if (row.kind == Kind::series) {
            const DICOMSeries* found = findSeries(*workspace_, row.seriesID);
            if (!found) continue;
            series.push_back(QString::fromStdString(row.seriesID));
            // Rows that stay near are requested again on every pass, so request is called
            // repeatedly with the same key.
            thumbnails_->request(DICOMThumbnails::Kind::series, series.back(), seriesThumbnailFrame(*found));
        } else if (row.frame) {
            slices.push_back(sliceKey(row));
            thumbnails_->request(DICOMThumbnails::Kind::slice, slices.back(), *row.frame);
        }
    }
    // Sets make each lookup cheap when a long series has many rows near. Releasing comes after the
    // requests, and a key in the new list is not let go.
    const std::set<QString> keptSlices(slices.begin(), slices.end());
    for (const QString& key : nearSlices_)
        if (!keptSlices.contains(key)) thumbnails_->release(DICOMThumbnails::Kind::slice, key);
    const std::set<QString> keptSeries(series.begin(), series.end());
    for (const QString& key : nearSeries_)
        if (!keptSeries.contains(key)) thumbnails_->release(DICOMThumbnails::Kind::series, key);
    // Replaced only after the comparison above, which still needs the previous keys.
    nearSlices_ = std::move(slices);
    nearSeries_ = std::move(series);
}

// Finds the header to pin: the one of the section at the top edge, once it has begun to scroll
// out. There is none while the list is empty, while no row lies at the top edge, or while the
// header is still in its own place.
std::optional<int> DICOMPreviewStrip::pinnedRow() const {
    if (rows().empty()) return std::nullopt;
    const QModelIndex top = indexAt(QPoint(1, 0));
    if (!top.isValid()) return std::nullopt;
    const int section = rows()[static_cast<std::size_t>(top.row())].section;
    // Walks upwards because a header comes before the other rows of its section; starting at the
    // top row itself covers a header that is only partly scrolled out.
    for (int i = top.row(); i >= 0; --i) {
        const DICOMPreviewRow& row = rows()[static_cast<std::size_t>(i)];
        if (row.section != section || !isHeader(row.kind)) continue;
        // At 0 or below, the header is still wholly beneath the top edge and draws itself, so a
        // pinned copy would only double it.
        if (visualRect(model_->index(i)).top() >= 0) return std::nullopt;
        return i;
    }
    return std::nullopt;
}

QRect DICOMPreviewStrip::pinnedRect() const {
    const std::optional<int> header = pinnedRow();
    if (!header) return {};
    const int height = visualRect(model_->index(*header)).height();
    int y = 0;
    // The next section's header pushes the pinned one up as it arrives.
    const int section = rows()[static_cast<std::size_t>(*header)].section;
    // The first row with another section number is the next header, as rows are grouped by
    // section. With a pinned height of 60 and that header at 40, y becomes -20 and the two touch
    // without overlapping; from 60 onwards y stays 0.
    for (std::size_t i = static_cast<std::size_t>(*header) + 1; i < rows().size(); ++i) {
        if (rows()[i].section == section) continue;
        y = std::min(0, visualRect(model_->index(static_cast<int>(i))).top() - height);
        break;
    }
    return QRect(0, y, viewport()->width(), height);
}

// The rectangle is in viewport coordinates and may lie outside the visible part; it is empty when
// no row matches.
QRect DICOMPreviewStrip::rowRect(DICOMPreviewRow::Kind kind, const std::string& key) const {
    for (std::size_t i = 0; i < rows().size(); ++i)
        if (rows()[i].kind == kind && rows()[i].key == key) return visualRect(model_->index(static_cast<int>(i)));
    return {};
}

std::optional<int> DICOMPreviewStrip::rowAt(const QPoint& point) const {
    // The pinned header lies over other rows, so a click on it must not reach the card or slice
    // hidden beneath.
    if (pinnedRect().contains(point)) return std::nullopt;
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return std::nullopt;
    return index.row();
}

void DICOMPreviewStrip::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    const std::optional<int> header = pinnedRow();
    if (!header) return;
    // Created after the base class has finished its own painting, so the pinned header ends up on
    // top of the rows.
    QPainter painter(viewport());
    // The cast holds as long as the delegate set in the constructor is the one in use.
    static_cast<DICOMPreviewDelegate*>(itemDelegate())
        ->paintRow(painter, pinnedRect(), rows()[static_cast<std::size_t>(*header)]);
}

void DICOMPreviewStrip::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    viewport()->update();  // the pinned header does not move with the rows
    // Moving the list changes which rows are near, so the thumbnail pass is due again.
    scheduleLoads();
}

void DICOMPreviewStrip::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Thumbnail sides and text wrapping follow the width, so the row heights have to be measured
    // again.
    scheduleDelayedItemsLayout();
    scheduleLoads();
}

// Carries out a click. A series goes to the active panel, or to the second one with Ctrl; a slice
// becomes the active frame; headers do nothing.
void DICOMPreviewStrip::activate(const DICOMPreviewRow& row, Qt::KeyboardModifiers modifiers) {
    if (row.kind == Kind::series) {
        if (modifiers & Qt::ControlModifier)
            workspace_->openSecond(row.seriesID);
        else
            workspace_->selectForPanel(row.seriesID, std::nullopt, std::nullopt);
    } else if (row.kind == Kind::slice) {
        // Playback stops first, so that it does not run on from the frame just chosen.
        workspace_->stopCine();
        workspace_->setActiveFrame(row.index);
    }
}

// A plain left press is only remembered, since it may turn into a click or a drag:
// mouseReleaseEvent completes the one and mouseMoveEvent starts the other. Ctrl on a series card
// acts at once.
void DICOMPreviewStrip::mousePressEvent(QMouseEvent* event) {
    swallowMenu_ = false;
    pressRow_.reset();
    event->accept();
    const QPoint point = event->position().toPoint();
    const std::optional<int> index = rowAt(point);
    // A right press left unaccepted is what brings the context menu.
    if (event->button() == Qt::RightButton) event->ignore();
    if (!index) return;
    // A copy, so the row stays valid if the workspace call below leads to the list being rebuilt.
    const DICOMPreviewRow row = rows()[static_cast<std::size_t>(*index)];
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (row.kind == Kind::series && control &&
        (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        // Ctrl with either button puts the series into the second pane, before the menu.
        event->accept();
        // Tells contextMenuEvent to drop the menu that belongs to this same right press.
        swallowMenu_ = event->button() == Qt::RightButton;
        workspace_->openSecond(row.seriesID);
        // Leaves without remembering the press, so the release cannot open the series a second
        // time.
        return;
    }
    if (event->button() == Qt::LeftButton && (row.kind == Kind::series || row.kind == Kind::slice)) {
        pressRow_ = *index;
        pressPoint_ = point;
    }
}

// Qt delivers the second press of a quick pair as a double click. Treating it as a press makes
// each of two fast clicks count.
void DICOMPreviewStrip::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void DICOMPreviewStrip::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!pressRow_ || !(event->buttons() & Qt::LeftButton)) return;
    // The distance is the sum of both directions: with a limit of 10, a move of 6 across and 5
    // down starts the drag.
    if ((event->position().toPoint() - pressPoint_).manhattanLength() < QApplication::startDragDistance()) return;
    const std::size_t index = static_cast<std::size_t>(*pressRow_);
    // Cleared before the drag begins, so that the release ending it is not taken for a click and
    // further moves do not start another.
    pressRow_.reset();
    // The list may have become shorter since the press, so the number is checked before use.
    if (index < rows().size()) startDrag(rows()[index]);
}

void DICOMPreviewStrip::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    swallowMenu_ = false;
    if (!pressRow_ || event->button() != Qt::LeftButton) return;
    const int pressed = *pressRow_;
    pressRow_.reset();
    // The release has to fall on the row that was pressed. Over the pinned header or empty space
    // rowAt gives nothing, which compares as unequal. A match also proves that the row number is
    // still valid.
    if (rowAt(event->position().toPoint()) != pressed) return;
    const DICOMPreviewRow row = rows()[static_cast<std::size_t>(pressed)];
    activate(row, event->modifiers());
}

// Everything needed from `row` is read before exec. That call runs an event loop of its own in
// which the rows may be rebuilt, leaving the reference stale.
void DICOMPreviewStrip::startDrag(const DICOMPreviewRow& row) {
    // A series token is made without a position, a slice token with the slice's position in the
    // pane.
    const QString token = row.kind == Kind::series ? workspace_->dragToken(row.seriesID, std::nullopt)
                                                   : workspace_->dragToken(row.seriesID, row.index);
    // No token means there is nothing to drop, so no drag starts.
    if (token.isEmpty()) return;
    auto* mime = new QMimeData;
    mime->setText(token);
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt deletes the drag object itself once it is over.
    drag->setMimeData(mime);
    const DICOMThumbnailLook look =
        row.kind == Kind::series
            ? thumbnails_->look(DICOMThumbnails::Kind::series, QString::fromStdString(row.seriesID))
            : thumbnails_->look(DICOMThumbnails::Kind::slice, sliceKey(row));
    // Fitted into 64 by 64 with its proportions kept, so a picture of 512 by 256 becomes 64 by 32.
    // Until a thumbnail has loaded, the drag goes without a picture of its own.
    if (look.bitmap) drag->setPixmap(QPixmap::fromImage(look.bitmap->scaled(64, 64, Qt::KeepAspectRatio)));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void DICOMPreviewStrip::fillMenu(QMenu& menu, const std::string& seriesID) {
    // The actions hold a guarded pointer and their own copy of the series id, so they depend
    // neither on the row they came from nor on the workspace still existing.
    const QPointer<DICOMWorkspace> workspace(workspace_);
    menu.addAction(symbolIcon(QStringLiteral("rectangle")), QStringLiteral("В активную панель"), this,
                   [workspace, seriesID] {
                       if (workspace) workspace->selectForPanel(seriesID, std::nullopt, std::nullopt);
                   });
    menu.addAction(symbolIcon(QStringLiteral("rectangle.split.2x1")), QStringLiteral("Во вторую панель"), this,
                   [workspace, seriesID] {
                       if (workspace) workspace->openSecond(seriesID);
                   });
    menu.addAction(symbolIcon(QStringLiteral("square.split.2x2")), QStringLiteral("Открыть MPR"), this,
                   [workspace, seriesID] {
                       if (!workspace) return;
                       // The series is put into the active panel before the mode changes, so that
                       // MPR opens on it and not on the series shown before.
                       workspace->selectForPanel(seriesID, std::nullopt, std::nullopt);
                       workspace->chooseMode(DICOMViewMode::mpr);
                   });
    menu.addAction(symbolIcon(QStringLiteral("cube")), QStringLiteral("Открыть 3D"), this, [workspace, seriesID] {
        if (!workspace) return;
        // As for MPR, the series is selected first and the view opened after it.
        workspace->selectForPanel(seriesID, std::nullopt, std::nullopt);
        workspace->openField(true, std::nullopt, false, false, false);
    });
}

void DICOMPreviewStrip::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The flag is used up here, so it suppresses one menu and the next right click opens one as
    // usual.
    if (swallowMenu_) {
        swallowMenu_ = false;
        return;
    }
    const std::optional<int> index = rowAt(event->pos());
    // Slices, headers and the pinned header have no menu.
    if (!index || rows()[static_cast<std::size_t>(*index)].kind != Kind::series) return;
    QMenu menu(this);
    fillMenu(menu, rows()[static_cast<std::size_t>(*index)].seriesID);
    // exec waits until the menu closes; the rows may change meanwhile, which does no harm because
    // the actions carry their own id.
    menu.exec(event->globalPos());
}

bool DICOMPreviewStrip::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        // The pinned header is asked first because it covers the row that indexAt would find at
        // the same point.
        if (const std::optional<int> header = pinnedRow(); header && pinnedRect().contains(help->pos()))
            text = model_->toolTip(rows()[static_cast<std::size_t>(*header)]);
        else if (const QModelIndex index = indexAt(help->pos()); index.isValid())
            text = model_->toolTip(rows()[static_cast<std::size_t>(index.row())]);
        // Hiding matters when the pointer moves from a row with a tooltip to one without, where
        // the old text would otherwise linger.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(text), viewport());
        // Marks the event as handled, which keeps the base class from showing the tooltip text a
        // second time in its own way.
        return true;
    }
    return QListView::viewportEvent(event);
}

}  // namespace varnholt
