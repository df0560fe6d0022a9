/*
 * Shows one page of tiles and keeps it in step with the workspace. The workspace's signals and the
 * watched pane lead to refresh, which works out the page wanted, gives each cell its frame and,
 * while visible, starts a load if that page is not the one in loading_. A load sends frames
 * through the pixel cache and then the raster cache, a few at a time, and stores the results in
 * work list order in tiles_ and failures_, where the cells look them up when painting. Each load
 * carries its own task and page, and stops storing once the task is cancelled or another page is
 * wanted.
 */
#include "panels/dicom_lightbox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <exception>

#include "panels/lightbox_image.h"
#include "support/cancelled.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_pixel_cache.h"
#include "workspace/dicom_raster_cache.h"

namespace varnholt {

namespace {

const QColor badgeColour = QColor::fromRgbF(1.0f, 0.48f, 0.35f);

// Without a focus policy a click on the bar leaves the keyboard focus where it was.
CorvasseButton* barButton(const QString& title, const QString& symbol, QWidget* parent) {
    auto* button = new CorvasseButton(title, symbol, parent);
    button->setControlSize(ControlSize::small);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

/// A small ring that stands for a tile not made yet.
void paintProgress(QPainter& painter, const QRectF& area) {
    constexpr double kRadius = 7;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(CorvasseTheme::muted(), 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(area.center().x() - kRadius, area.center().y() - kRadius, 2 * kRadius, 2 * kRadius);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: the
    // arc starts at the top, sweeps 270° over the left and the bottom and leaves the upper right
    // quarter open.
    painter.drawArc(ring, 90 * 16, 270 * 16);
    painter.restore();
}

void paintFailure(QPainter& painter, const QRectF& area, qreal devicePixelRatio) {
    constexpr int kSymbolSide = 12;
    constexpr int kGap = 4;
    painter.save();
    const QFont font = themeFont(TextStyle::caption);
    painter.setFont(font);
    const QString text = QStringLiteral("Кадр недоступен");
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    const double width = kSymbolSide + kGap + textWidth;
    // Symbol, gap and text are centred as one block: a text 84 wide makes 12 + 4 + 84 = 100, so
    // the symbol starts 50 left of the centre.
    const double left = area.center().x() - width / 2;
    painter.drawPixmap(QPointF(left, area.center().y() - kSymbolSide / 2.0),
                       symbolPixmap(QStringLiteral("exclamationmark.triangle"), {kSymbolSide, kSymbolSide},
                                    CorvasseTheme::orange(), devicePixelRatio));
    painter.setPen(CorvasseTheme::orange());
    painter.drawText(QRectF(left + kSymbolSide + kGap, area.top(), textWidth + 1, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void paintBadge(QPainter& painter, const QRectF& area, const QString& text) {
    constexpr double kPadding = 6;
    painter.save();
    painter.setFont(themeFontOfSize(11, QFont::Medium));
    const QRectF inner = area.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    painter.setPen(Qt::black);
    // A black copy one unit right and down is drawn first, so that the coloured text stays
    // readable over bright pixels.
    painter.drawText(inner.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, text);
    painter.setPen(badgeColour);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

}  // namespace

// ---- DICOMLightbox ----

DICOMLightbox::DICOMLightbox(DICOMWorkspace* workspace, QWidget* parent) : QWidget(parent), workspace_(workspace) {
    setBackground(this, Qt::black);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildBar();
    buildBody();
    column->addWidget(bar_);
    column->addWidget(placeholder_, 1);
    column->addWidget(grid_, 1);

    // One slot serves all of them, because refresh compares the page wanted with the one in
    // loading_; a signal that leaves the page as it was costs a redraw, not a new load.
    for (auto signal :
         {&DICOMWorkspace::panesChanged, &DICOMWorkspace::activePanelChanged, &DICOMWorkspace::modeChanged,
          &DICOMWorkspace::seriesChanged, &DICOMWorkspace::studyGenerationChanged, &DICOMWorkspace::lightboxChanged,
          &DICOMWorkspace::demoEdgesChanged, &DICOMWorkspace::fullFramesOnlyChanged,
          &DICOMWorkspace::showOverlaysChanged})
        connect(workspace_, signal, this, &DICOMLightbox::refresh);
    watchPane();
    // Fills the bar and creates the cells; the widget is not visible yet, so no load starts here.
    refresh();
}

// The callbacks of a running load hold `this`, so its task is cancelled before the members go.
DICOMLightbox::~DICOMLightbox() { task_.cancel(); }

void DICOMLightbox::buildBar() {
    bar_ = new QWidget(this);
    setBackground(bar_, CorvasseTheme::pine());
    bar_->setFont(themeFontOfSize(12, QFont::Medium));
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(10);

    auto* labelRow = new QWidget(bar_);
    auto* labelLayout = new QHBoxLayout(labelRow);
    labelLayout->setContentsMargins(0, 0, 0, 0);
    labelLayout->setSpacing(4);
    auto* symbol = new QLabel(labelRow);
    symbol->setPixmap(
        symbolPixmap(QStringLiteral("square.grid.3x3"), {13, 13}, CorvasseTheme::mint(), devicePixelRatioF()));
    labelLayout->addWidget(symbol);
    barLabel_ = makeLabel({}, themeFontOfSize(12, QFont::Medium), CorvasseTheme::mint(), labelRow);
    labelLayout->addWidget(barLabel_, 1);
    // The label gives way first when the bar is short of room.
    labelRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(labelRow, 1);

    back_ = barButton(QStringLiteral("Назад"), QStringLiteral("chevron.left"), bar_);
    connect(back_, &QPushButton::clicked, this, [this] { browse(-1); });
    row->addWidget(back_);

    pageIndicator_ = makeLabel({}, themeFontOfSize(12, QFont::Medium), CorvasseTheme::mint(), bar_);
    pageIndicator_->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 9px; padding: 3px 9px; }")
                                      .arg(CorvasseTheme::base().name()));
    row->addWidget(pageIndicator_);

    forward_ = barButton(QStringLiteral("Вперёд"), QStringLiteral("chevron.right"), bar_);
    connect(forward_, &QPushButton::clicked, this, [this] { browse(+1); });
    row->addWidget(forward_);
    row->addStretch(1);

    slice_ = barButton({}, QStringLiteral("scope"), bar_);
    slice_->setToolTip(QStringLiteral("Вернуться к выбранному срезу"));
    connect(slice_, &QPushButton::clicked, this, &DICOMLightbox::showSelected);
    row->addWidget(slice_);

    panels_ = barButton(QStringLiteral("К панелям"), QStringLiteral("rectangle.split.2x1"), bar_);
    connect(panels_, &QPushButton::clicked, this, &DICOMLightbox::backToPanels);
    row->addWidget(panels_);
}

void DICOMLightbox::buildBody() {
    placeholder_ = new QWidget(this);
    setBackground(placeholder_, Qt::black);
    auto* column = new QVBoxLayout(placeholder_);
    column->addStretch(1);
    auto* symbol = new QLabel(placeholder_);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(
        symbolPixmap(QStringLiteral("square.stack.3d.up"), {40, 40}, CorvasseTheme::muted(), devicePixelRatioF()));
    column->addWidget(symbol);
    auto* title = makeLabel(QStringLiteral("Выберите серию"), themeFont(TextStyle::title3, QFont::DemiBold),
                            CorvasseTheme::text(), placeholder_);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addStretch(1);

    grid_ = new QWidget(this);
    setBackground(grid_, CorvasseTheme::line());  // shows as the 1-point lines between cells
    // The grid has no QLayout; its resizes are caught in eventFilter, which places the cells by
    // hand.
    grid_->installEventFilter(this);
}

// refresh calls this first, so that the pane followed is the one active now. Rotation and
// mirroring are watched although they are not part of a page: they need a repaint, which refresh
// passes on through setFrame.
void DICOMLightbox::watchPane() {
    const DICOMPaneRef pane = workspace_->pane(workspace_->activePanel());
    paneWatch_.follow(pane,
                      {&DICOMPane::seriesIDChanged, &DICOMPane::framesChanged, &DICOMPane::indexChanged,
                       &DICOMPane::windowChanged, &DICOMPane::invertedChanged, &DICOMPane::rotationChanged,
                       &DICOMPane::flipHorizontalChanged, &DICOMPane::flipVerticalChanged},
                      this, [this] { refresh(); });
}

// Computed anew on each call and not stored. Delayed actions compare its `request` with the page
// they were started for to find out whether they are out of date.
DICOMLightboxState DICOMLightbox::state() const {
    return lightboxState(*workspace_, workspace_->lightbox(), browsingPage_);
}

// Without a pane the index stays 0, and without a series the name stays empty. Window and
// inversion are left out on purpose of this snapshot: adding them would throw the user off the
// browsed page whenever the window is adjusted.
DICOMLightbox::Followed DICOMLightbox::followed() const {
    Followed now;
    if (const DICOMPaneRef pane = workspace_->pane(workspace_->activePanel())) now.index = pane->index();
    now.activePanel = workspace_->activePanel();
    if (const auto series = workspace_->activeSeries()) now.series = series->id;
    now.study = workspace_->studyGeneration();
    now.grid = workspace_->lightbox();
    return now;
}

void DICOMLightbox::browse(int delta) {
    // Playback has to stop first: each frame it advances would change the followed index, and
    // refresh would then drop the page chosen here.
    workspace_->stopCine();
    const DICOMLightboxState now = state();
    // Pages count from 0: on the last of 5, a step forward gives 5, which is held at 4. The bounds
    // are valid only with at least one page.
    browsingPage_ = std::clamp(now.currentPage + delta, 0, now.pages - 1);
    refresh();
}

void DICOMLightbox::showSelected() {
    browsingPage_.reset();
    refresh();
}

void DICOMLightbox::backToPanels() { workspace_->setLightbox(0); }

void DICOMLightbox::choose(int index, const DICOMLightboxPage& page) {
    // The cell was drawn for `page`; if the workspace has moved on since, the same index could
    // mean another frame.
    if (state().request != page) return;
    // Stopped before the frame is set, as playback would otherwise run on from the chosen one.
    workspace_->stopCine();
    workspace_->setActiveFrame(index);
    backToPanels();
}

void DICOMLightbox::sendToPanel(int index, int panel, const DICOMLightboxPage& page) {
    // The number of panes is tested again here because it may have dropped while the menu was
    // open. `panel` counts from 0, the menu's titles from 1.
    if (state().request != page || panel >= workspace_->panelCount()) return;
    workspace_->stopCine();
    workspace_->selectForPanel(page.series, panel, index);
    backToPanels();
}

QMenu* DICOMLightbox::cellMenu(int index, const DICOMLightboxPage& page, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const QIcon icon = symbolIcon(QStringLiteral("rectangle.on.rectangle"));
    // Index, pane and page are captured by value, since the cell may be given another frame before
    // an item is picked.
    for (int p = 0; p < workspace_->panelCount(); ++p)
        menu->addAction(icon, QStringLiteral("В панель %1").arg(p + 1), this,
                        [this, index, p, page] { sendToPanel(index, p, page); });
    return menu;
}

void DICOMLightbox::refresh() {
    watchPane();
    const Followed now = followed();
    // Must come before state(), which reads browsingPage_. On the first call there is nothing to
    // compare with. Later, a step of the active frame from 10 to 11 differs and drops the browsed
    // page, while browse itself changes none of the followed values and so keeps its page.
    if (followed_ && *followed_ != now) browsingPage_.reset();
    followed_ = now;

    const DICOMLightboxState current = state();
    const DICOMLightboxPage& request = current.request;
    const bool empty = current.range.upper <= current.range.lower || request.series.empty();

    barLabel_->setText(
        QStringLiteral("Панель %1  ·  %2×%3").arg(workspace_->activePanel() + 1).arg(current.side).arg(current.side));
    pageIndicator_->setText(QStringLiteral("%1 / %2").arg(current.currentPage + 1).arg(current.pages));
    pageIndicator_->setAccessibleName(
        QStringLiteral("Страница %1 из %2").arg(current.currentPage + 1).arg(current.pages));
    back_->setEnabled(current.currentPage > 0);
    forward_->setEnabled(current.currentPage + 1 < current.pages);
    slice_->setVisible(current.range.upper > current.range.lower);
    slice_->setText(QStringLiteral("Срез %1").arg(current.activeIndex + 1));
    // Of use only when browsing has led away from the page that holds the active frame.
    slice_->setEnabled(current.currentPage != current.selectedPage);

    placeholder_->setVisible(empty);
    grid_->setVisible(!empty);

    // Cells are reused from page to page and only the difference is made or deleted: going from 4
    // × 4 to 2 × 2 removes the last 12 of 16.
    const std::size_t capacity = static_cast<std::size_t>(request.side * request.side);
    while (cells_.size() > capacity) {
        delete cells_.back();
        cells_.pop_back();
    }
    while (cells_.size() < capacity) {
        auto* cell = new DICOMLightboxCell(this, workspace_, grid_);
        // A child added to a parent already on screen stays hidden until it is shown explicitly.
        cell->setVisible(true);
        cells_.push_back(cell);
    }
    // Slots past the end get an index as well: with first 18, side 3 and count 20 the cells take
    // 18 … 26, and those from 20 on paint black.
    for (std::size_t slot = 0; slot < cells_.size(); ++slot)
        cells_[slot]->setFrame(request.first + static_cast<int>(slot), request);
    layoutCells();

    // loading_ keeps its page after the load has finished, so a repeated refresh does not load it
    // twice. A hidden lightbox loads nothing; showEvent calls refresh again.
    if (isVisible() && loading_ != request) startLoad(request);
}

void DICOMLightbox::layoutCells() {
    if (cells_.empty()) return;
    const int side = lightboxSide(workspace_->lightbox());
    const int width = grid_->width();
    const int height = grid_->height();
    // Equal shares of the area, one point apart.
    const auto edge = [side](int length, int i) { return i * (length + 1) / side; };
    for (std::size_t slot = 0; slot < cells_.size(); ++slot) {
        const int r = static_cast<int>(slot) / side;
        const int c = static_cast<int>(slot) % side;
        const int x = edge(width, c);
        const int y = edge(height, r);
        // The next cell's edge less one leaves the line between them, and the rounding is spread
        // out. With width 301 and side 3 the edges are 0, 100, 201 and 302, so the cells are 99,
        // 100 and 100 wide and the last ends flush with the grid.
        cells_[slot]->setGeometry(x, y, edge(width, c + 1) - 1 - x, edge(height, r + 1) - 1 - y);
    }
}

/// One page's load. Its frames are stored one at a time in the order of the work list, each
/// after the checks a load makes after every wait; the decoding and the tile of the next
/// few frames go on meanwhile, so that the two serial caches never wait for the store.
struct DICOMLightbox::Load {
    /// How many frames past the one stored next are decoded and made into tiles meanwhile.
    static constexpr std::size_t kAhead = 4;

    /// What became of one frame: a tile, none (a failed frame) or the end of the load
    /// (cancelled, or a frame the pane no longer has).
    struct Outcome {
        bool ends = false;
        std::optional<LightboxTile> tile;
    };

    // The task this load was started with; task_ in the lightbox moves on to the next load's.
    platform::TaskHandle task;
    DICOMLightboxPage page;
    std::vector<int> work;
    // stored ≤ asked ≤ stored + kAhead holds throughout, which also bounds how many outcomes can
    // wait in `ready` while the load runs.
    std::size_t asked = 0;                 // positions of the work list asked for
    std::size_t stored = 0;                // positions stored: the next one to store
    std::map<std::size_t, Outcome> ready;  // finished positions waiting for their turn
    // Once set, late outcomes may still reach `ready`, but nothing more is stored or asked for.
    bool ended = false;
};

// Replaces the running load. tiles_ and failures_ are emptied together with the change of loaded_,
// so that what they hold belongs to that page; the cells show the progress ring until results
// arrive.
void DICOMLightbox::startLoad(const DICOMLightboxPage& page) {
    task_.cancel();
    const platform::TaskHandle task = platform::TaskHandle::make();
    task_ = task;
    loading_ = page;
    tiles_.clear();
    failures_.clear();
    loaded_ = page;
    for (DICOMLightboxCell* cell : cells_) cell->update();
    // loading_ is already set, so an empty page counts as dealt with and refresh does not start it
    // again.
    if (page.series.empty() || page.count < 1) return;
    const DICOMPaneRef pane = workspace_->pane(workspace_->activePanel());
    // No member keeps the load; the callbacks waiting for a frame share it, and it goes with the
    // last of them.
    auto load = std::make_shared<Load>();
    load->task = task;
    load->page = page;
    load->work = lightboxWorkList(page, pane ? pane->index() : -1);
    askAhead(load);
}

// With 9 frames the first call asks for positions 0 … 3; storing position 0 then makes room for
// position 4.
void DICOMLightbox::askAhead(const std::shared_ptr<Load>& load) {
    while (!load->ended && load->asked < load->work.size() && load->asked < load->stored + Load::kAhead) {
        if (load->task.cancelled() || state().request != load->page) return;
        // The counter moves on before ask runs. ask can finish at once and lead back here through
        // storeInOrder, and the same position must not be asked for twice.
        ask(load, load->asked++);
    }
}

void DICOMLightbox::ask(const std::shared_ptr<Load>& load, std::size_t position) {
    // Each way out of ask must call this exactly once: storeInOrder waits for the positions in
    // turn, so one that never reports would hold up all after it.
    const auto finish = [this, load, position](Load::Outcome outcome) {
        load->ready.insert_or_assign(position, std::move(outcome));
        storeInOrder(load);
    };
    const int index = load->work[position];
    const DICOMPaneRef pane = workspace_->pane(workspace_->activePanel());
    // The pane is looked up for each frame, since its frames may have changed after the work list
    // was made. The end recorded here takes effect in its turn, so earlier positions can still be
    // stored.
    if (!pane || index < 0 || index >= static_cast<int>(pane->frames().size())) return finish({.ends = true});
    const DICOMFrame frame = pane->frames()[static_cast<std::size_t>(index)];
    const platform::TaskHandle task = load->task;
    const DICOMLightboxPage page = load->page;
    workspace_->cache().image(
        frame.document, frame.index, task.token(), this,
        [this, task, page, finish](DICOMImage image) {
            // Checked between the two caches, so that no tile is made from an image decoded for an
            // abandoned page.
            if (task.cancelled()) return finish({.ends = true});
            // Window and inversion come from the load's page rather than from the live pane, so
            // that the tile matches the page it is stored under.
            workspace_->rasters().preview(
                std::move(image), page.window, page.inverted, kTileLimit, task.token(), this,
                [finish](std::optional<LightboxTile> tile) { finish({.ends = false, .tile = std::move(tile)}); });
        },
        [finish](std::exception_ptr error) {
            // The exception is rethrown to learn its type: Cancelled ends the whole load, while
            // another error marks just this frame as failed and lets the load go on.
            try {
                std::rethrow_exception(error);
            } catch (const Cancelled&) {
                return finish({.ends = true});
            } catch (...) {}
            finish({.ends = false, .tile = std::nullopt});
        });
}

// If positions 1 and 2 finish before 0, they wait; when 0 arrives, all three are stored in one
// pass. The lookup is repeated on each round because storing and asking may add to the map.
void DICOMLightbox::storeInOrder(const std::shared_ptr<Load>& load) {
    for (auto next = load->ready.find(load->stored); !load->ended && next != load->ready.end();
         next = load->ready.find(load->stored)) {
        // Taken out of the map before anything below can lead back here and find the same entry
        // again.
        Load::Outcome outcome = std::move(next->second);
        load->ready.erase(next);
        if (outcome.ends || load->task.cancelled() || state().request != load->page) {
            load->ended = true;
            load->ready.clear();
            return;
        }
        // `stored` advances before store runs and emits its signal, so code called from there
        // already sees the next position.
        store(load->page, load->work[load->stored++], std::move(outcome.tile));
        askAhead(load);
    }
}

void DICOMLightbox::store(const DICOMLightboxPage& page, int index, std::optional<LightboxTile> tile) {
    if (loaded_ != page) return;
    if (tile)
        tiles_.insert_or_assign(index, std::move(*tile));
    else
        failures_.insert(index);
    // Tiles are kept by frame index, not by slot, so the cell is found by its index and the others
    // are not repainted.
    for (DICOMLightboxCell* cell : cells_)
        if (cell->index() == index) cell->update();
    emit frameLoaded(index);
}

// Clearing loading_ matters as much as dropping the tiles: with it still set, refresh would take
// the page as loaded and the next show would leave the progress rings standing.
void DICOMLightbox::releaseTiles() {
    task_.cancel();
    task_ = {};
    loading_.reset();
    loaded_.reset();
    tiles_.clear();
    failures_.clear();
}

void DICOMLightbox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Playback would otherwise keep changing the active frame and with it the page on show.
    workspace_->stopCine();
    // The widget already counts as visible inside its show event, so this call starts the load.
    refresh();
}

void DICOMLightbox::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Tiles off screen are not kept; showing again loads the page anew.
    releaseTiles();
}

bool DICOMLightbox::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the grid's resize without consuming it; the event goes on to the grid as usual.
    if (watched == grid_ && event->type() == QEvent::Resize) layoutCells();
    return QWidget::eventFilter(watched, event);
}

// ---- DICOMLightboxCell ----

DICOMLightboxCell::DICOMLightboxCell(DICOMLightbox* lightbox, DICOMWorkspace* workspace, QWidget* parent)
    : QWidget(parent), lightbox_(lightbox), workspace_(workspace) {
    // Qt no longer clears the background, so paintEvent has to cover the whole rectangle, for
    // cells beyond the last frame too.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void DICOMLightboxCell::setFrame(int index, const DICOMLightboxPage& page) {
    if (index == index_ && page == page_) {
        update();  // the active frame, rotation, mirroring or overlays may have changed
        return;
    }
    index_ = index;
    page_ = page;
    // A press begun on the previous frame must not open the new one when the button is let go.
    pressedAt_.reset();
    if (beyondLast()) {
        setAccessibleName({});
        setToolTip({});
        setCursor(Qt::ArrowCursor);
    } else {
        setAccessibleName(QStringLiteral("Срез %1 из %2").arg(index + 1).arg(page.count));
        setToolTip(QStringLiteral("Открыть срез %1. Для выбора панели используйте контекстное меню.").arg(index + 1));
        // Set again here because the same cell may have been beyond the last frame on an earlier
        // page and still have the arrow.
        setCursor(Qt::PointingHandCursor);
    }
    update();
}

void DICOMLightboxCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (beyondLast()) return;
    painter.setClipRect(rect());
    paintContent(painter);
}

void DICOMLightboxCell::paintContent(QPainter& painter) {
    const QRectF area = rect();
    const DICOMPaneRef pane = workspace_->pane(workspace_->activePanel());
    // The index alone is not enough: after a change of window the same indices return with other
    // pixels. Until the tiles belong to this cell's page it shows progress.
    const bool current = lightbox_->loaded() == page_;
    if (const auto tile = lightbox_->tiles().find(index_); current && tile != lightbox_->tiles().end()) {
        paintLightboxImage(painter, area, tile->second, pane ? pane->rotation() : 0, pane && pane->flipHorizontal(),
                           pane && pane->flipVertical(), workspace_->showOverlays());
    } else if (current && lightbox_->failures().contains(index_)) {
        paintFailure(painter, area, devicePixelRatioF());
    } else {
        paintProgress(painter, area);
    }
    if (workspace_->showOverlays())
        paintBadge(painter, area, QStringLiteral("%1 / %2").arg(index_ + 1).arg(page_.count));
    // Drawn last, over tile and badge. The pen is centred on its path, so an inset of half its
    // width keeps the 2-wide frame inside the cell.
    if (pane && pane->index() == index_) {
        constexpr double kBorder = 2;
        painter.setPen(QPen(CorvasseTheme::accent(), kBorder));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2));
    }
}

void DICOMLightboxCell::mousePressEvent(QMouseEvent* event) {
    if (beyondLast() || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Set only for a left press on a real frame, which is why the move and release handlers test
    // this and not beyondLast.
    pressedAt_ = event->position().toPoint();
}

void DICOMLightboxCell::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) return;
    // With a drag distance of 10, a move by (6, 3) sums to 9 and is still a click; (6, 4) starts
    // the drag.
    if ((event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) return;
    // Forgotten before the drag runs, so the release that ends it does not also open the frame.
    // Without a token the gesture ends here too, with neither drag nor click.
    pressedAt_.reset();
    const QString token = workspace_->dragToken(page_.series, index_);
    if (token.isEmpty()) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(token);
    // The drag takes over the data, and Qt deletes the drag object itself once it is done.
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

void DICOMLightboxCell::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressedAt_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    pressedAt_.reset();
    // Letting go outside the cell cancels the click.
    if (rect().contains(event->position().toPoint())) lightbox_->choose(index_, page_);
}

void DICOMLightboxCell::contextMenuEvent(QContextMenuEvent* event) {
    if (beyondLast()) return;
    QMenu* menu = lightbox_->cellMenu(index_, page_, this);
    // popup returns at once with the menu still open, so the menu cannot be deleted here and has
    // to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace varnholt
