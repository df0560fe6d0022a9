/*
 * Builds the header and the image area once, then brings them in line with the workspace through
 * refresh. Signals from the workspace and from the watched pane go to scheduleRefresh, which
 * queues a single refresh; that renews the pane watch, updates the header, then chooses an image
 * state and the page of the stack that goes with it. Clicks, menu choices and drops act on the
 * workspace or the pane and leave the widgets to the next refresh. The build methods must run
 * before the first refresh, which uses their widgets without a check.
 */
#include "panels/dicom_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "canvas/dicom_canvas.h"
#include "panels/dicom_panel_content.h"
#include "panels/dicom_panel_overlay.h"
#include "panels/dicom_slice_track.h"
#include "theme/plain_tool_tip.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/colour_opacity.h"

namespace varnholt {

namespace {

constexpr int kSymbolSize = 14;

QToolButton* headerButton(QWidget* parent, const QSize& frame, const QString& tooltip) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Without a focus policy, a click on a header button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(frame);
    button->setIconSize({kSymbolSize, kSymbolSize});
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QIcon tintedSymbol(const QString& name, const QColor& colour, qreal devicePixelRatio) {
    return QIcon(symbolPixmap(name, {kSymbolSize, kSymbolSize}, colour, devicePixelRatio));
}

/// Whether `widget` already shows what `look` names; remembers `look` when it does not.
/// Drawing a symbol and applying a style sheet are slow, and the header is refreshed at
/// every frame of a scroll.
bool showsAlready(QWidget* widget, const QString& look) {
    // A property that was never set reads as an empty string, so the first look that isn't empty
    // is always applied.
    if (widget->property("varnholtLook").toString() == look) return true;
    // The look is recorded before anything is drawn, so a caller that gets false must apply it;
    // otherwise later calls would take the old appearance for the new one.
    widget->setProperty("varnholtLook", look);
    return false;
}

void showSymbol(QToolButton* button, const QString& name, const QColor& colour, qreal devicePixelRatio) {
    // The key joins everything the picture depends on. The pixel ratio is part of it so that a
    // panel moved to a screen with another ratio gets a sharp symbol at its next refresh, even if
    // the name and colour stay the same.
    if (!showsAlready(button, name + u'|' + colour.name(QColor::HexArgb) + u'|' + QString::number(devicePixelRatio)))
        button->setIcon(tintedSymbol(name, colour, devicePixelRatio));
}

}  // namespace

DICOMPanel::DICOMPanel(DICOMWorkspace* workspace, int index, QWidget* parent)
    : QWidget(parent), workspace_(workspace), index_(index) {
    setAcceptDrops(true);
    // Qt does not clear the background of such a widget before painting, so paintEvent must cover
    // the whole rectangle itself; it does so by filling it with black first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    // The 1-pixel border is painted by the panel itself, inside its edge.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    // These two calls create header_ and imageArea_, which the layouts below take, so they come
    // first.
    buildHeader();
    buildImageArea();
    column->addWidget(header_);
    // The image area and, along its right edge, the slice track.
    auto* imageRow = new QHBoxLayout;
    imageRow->setSpacing(0);
    track_ = new DICOMSliceTrack(workspace_, index_, this);
    track_->setOnFocus([this] { focus(); });
    imageRow->addWidget(imageArea_, 1);
    imageRow->addWidget(track_);
    column->addLayout(imageRow, 1);

    // The list gives all its entries one type, so it can hold only signals with the same
    // signature; a signal with other parameters needs its own connect.
    for (auto signal :
         {&DICOMWorkspace::modeChanged, &DICOMWorkspace::activePanelChanged, &DICOMWorkspace::panesChanged,
          &DICOMWorkspace::showInfoChanged, &DICOMWorkspace::reslicesChanged, &DICOMWorkspace::volumeImageChanged,
          &DICOMWorkspace::volumeErrorChanged, &DICOMWorkspace::errorChanged, &DICOMWorkspace::busyChanged,
          &DICOMWorkspace::maximizedChanged, &DICOMWorkspace::synchronizeChanged, &DICOMWorkspace::seriesChanged,
          &DICOMWorkspace::obliqueYawChanged, &DICOMWorkspace::obliquePitchChanged, &DICOMWorkspace::projectionChanged,
          &DICOMWorkspace::slabChanged})
        connect(workspace_, signal, this, &DICOMPanel::scheduleRefresh);
    // Called directly instead of being queued, so the heading and the image state are already set
    // when the constructor returns.
    refresh();
}

DICOMPanel::~DICOMPanel() = default;

bool DICOMPanel::isActive() const { return workspace_->activePanel() == index_; }

QString DICOMPanel::frameKey() const { return panelFrameKey(*workspace_, index_); }

QString DICOMPanel::heading() const { return heading_; }

void DICOMPanel::buildHeader() {
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("dicomPanelHeader"));
    header_->setFixedHeight(kHeaderHeight);
    header_->setFont(themeFontOfSize(11, QFont::DemiBold));
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(3);

    badge_ = new QLabel(header_);
    badge_->setTextFormat(Qt::PlainText);
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setMinimumSize(17 + 5, 17);                     // 5 pixels of margin before the plate
    badge_->setFont(themeFontOfSize(11, QFont::DemiBold));  // its digits share one width
    row->addWidget(badge_);

    dragHandle_ = new QLabel(header_);
    dragHandle_->setFixedSize(19, 19);
    dragHandle_->setAlignment(Qt::AlignCenter);
    dragHandle_->setToolTip(QStringLiteral("Перетащить этот срез в другое окно"));
    dragHandle_->setCursor(Qt::OpenHandCursor);
    // A label has no signals for presses and moves; eventFilter reads them here to tell a drag
    // from a click.
    dragHandle_->installEventFilter(this);
    row->addWidget(dragHandle_);

    title_ = new QLabel(header_);
    title_->setTextFormat(Qt::PlainText);  // patient and series texts come from the files
    title_->setFont(themeFontOfSize(11, QFont::Medium));
    title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The Ignored policy keeps the text's length out of the layout: a long heading cannot widen
    // the panel, and setting a newly cut text cannot change the label's width and cause another
    // resize. The label takes what the other header parts leave, and elideTitle fits the heading
    // into it.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    title_->setContentsMargins(4, 0, 0, 0);
    // Makes the label emit a signal for a context menu request, instead of opening a menu of its
    // own.
    title_->setContextMenuPolicy(Qt::CustomContextMenu);
    title_->setCursor(Qt::PointingHandCursor);
    title_->installEventFilter(this);
    connect(title_, &QWidget::customContextMenuRequested, this, &DICOMPanel::showSeriesMenu);
    row->addWidget(title_, 1);

    // The tool tip is left empty because refreshHeader sets it according to the synchronisation
    // state.
    sync_ = headerButton(header_, {19, 18}, {});
    connect(sync_, &QToolButton::clicked, this, &DICOMPanel::toggleSynchronization);
    row->addWidget(sync_);

    maximize_ = headerButton(header_, {17, 18}, QStringLiteral("Развернуть или вернуть панель"));
    connect(maximize_, &QToolButton::clicked, this, [this] { workspace_->maximize(index_); });
    row->addWidget(maximize_);

    close_ = headerButton(header_, {17, 18}, QStringLiteral("Закрыть панель"));
    connect(close_, &QToolButton::clicked, this, &DICOMPanel::close);
    row->addWidget(close_);
}

void DICOMPanel::buildImageArea() {
    imageArea_ = new QWidget(this);
    setBackground(imageArea_, Qt::black);
    imageStack_ = new QStackedLayout(imageArea_);
    imageStack_->setContentsMargins(0, 0, 0, 0);

    blank_ = new QWidget(imageArea_);
    imageStack_->addWidget(blank_);

    // A failed reconstruction: what went wrong and the way back to the source images.
    errorBlock_ = new QWidget(imageArea_);
    auto* errorColumn = new QVBoxLayout(errorBlock_);
    errorColumn->setSpacing(10);
    errorColumn->addStretch(1);
    // A button serves here as a caption because it can show an icon beside its text. It ignores
    // the mouse and takes no focus, so it does not behave like a control.
    auto* errorTitle = new QPushButton(symbolIcon(QStringLiteral("exclamationmark.triangle")),
                                       QStringLiteral("Реконструкция недоступна"), errorBlock_);
    errorTitle->setFlat(true);
    errorTitle->setFocusPolicy(Qt::NoFocus);
    errorTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    errorColumn->addWidget(errorTitle, 0, Qt::AlignHCenter);
    errorText_ = new QLabel(errorBlock_);
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setFont(themeFont(TextStyle::caption));
    errorColumn->addWidget(errorText_);
    auto* back =
        new QPushButton(symbolIcon(QStringLiteral("square")), QStringLiteral("К исходным снимкам"), errorBlock_);
    back->setFocusPolicy(Qt::NoFocus);
    connect(back, &QPushButton::clicked, this, [this] { workspace_->chooseMode(DICOMViewMode::original); });
    errorColumn->addWidget(back, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    imageStack_->addWidget(errorBlock_);

    loading_ = new QWidget(imageArea_);
    auto* loadingColumn = new QVBoxLayout(loading_);
    auto* spinner = new QProgressBar(loading_);
    spinner->setRange(0, 0);  // indeterminate
    spinner->setTextVisible(false);
    spinner->setFixedSize(64, 6);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    imageStack_->addWidget(loading_);

    auto* emptyPage = new QWidget(imageArea_);
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyButton_ = new QPushButton(symbolIcon(QStringLiteral("rectangle.stack.badge.plus")),
                                   QStringLiteral("Перетащите серию или срез"), emptyPage);
    emptyButton_->setFlat(true);
    emptyButton_->setFocusPolicy(Qt::NoFocus);
    setForeground(emptyButton_, CorvasseTheme::muted());
    connect(emptyButton_, &QPushButton::clicked, this, &DICOMPanel::focus);
    emptyColumn->addWidget(emptyButton_, 0, Qt::AlignCenter);
    imageStack_->addWidget(emptyPage);

    // The overlay is a child of the image area but not a page of the stack: the stack shows one
    // page at a time, and the overlay has to lie over the canvas, not replace it.
    overlay_ = new DICOMPanelOverlay(workspace_, index_, imageArea_);
}

void DICOMPanel::scheduleRefresh() {
    // If one action raises three signals, the first queues a refresh and the other two return
    // here. The queued call runs once control is back in the event loop, by which time all three
    // changes are in place; Qt drops it if the panel is destroyed first.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, &DICOMPanel::refresh, Qt::QueuedConnection);
}

void DICOMPanel::refresh() {
    // Cleared before any work, so a change signalled during this refresh queues another one and is
    // not lost.
    refreshQueued_ = false;
    // The workspace may now map this index to another pane, so the watch is pointed at the current
    // one before anything is shown.
    watchPane();
    const DICOMPaneRef pane = workspace_->pane(index_);
    refreshHeader(pane, isActive());
    refreshImageArea(pane);
    // The panel paints only its border, whose colour follows the active state; repainting
    // it at every refresh would repaint the canvas and everything over it with it.
    if (borderActive_ != isActive()) {
        // The empty optional differs from both true and false, so the first refresh always gets
        // here.
        borderActive_ = isActive();
        update();
    }
}

void DICOMPanel::watchPane() {
    const DICOMPaneRef pane = workspace_->pane(index_);
    paneWatch_.follow(pane,
                      {&DICOMPane::seriesIDChanged, &DICOMPane::framesChanged, &DICOMPane::indexChanged,
                       &DICOMPane::imageChanged, &DICOMPane::loadingChanged, &DICOMPane::linkedChanged,
                       &DICOMPane::parkedChanged, &DICOMPane::synchronizedChanged},
                      this, [this] { scheduleRefresh(); });
}

void DICOMPanel::refreshHeader(const DICOMPaneRef& pane, bool active) {
    const bool compare = workspace_->mode() == DICOMViewMode::compare;
    const bool hasSeries = pane->seriesID().has_value();
    setBackground(header_, active ? CorvasseTheme::panel() : CorvasseTheme::pine());
    const QColor foreground = active ? CorvasseTheme::text() : CorvasseTheme::muted();
    setForeground(header_, foreground);

    badge_->setVisible(compare);
    badge_->setText(QString::number(index_ + 1));
    // The left margin of 5 pixels matches the 5 in the badge's minimum width of 17 + 5 = 22, which
    // leaves a plate at least 17 wide. A change to one needs the same change to the other.
    const QString badgeStyle =
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; margin-left: 5px; }")
            .arg((active ? CorvasseTheme::base() : CorvasseTheme::text()).name(),
                 (active ? CorvasseTheme::mint() : CorvasseTheme::line()).name());
    if (badge_->styleSheet() != badgeStyle) badge_->setStyleSheet(badgeStyle);

    // startDrag uses this copy, so the series dragged is the one the handle was last refreshed
    // for.
    handleSeriesID_ = pane->seriesID();
    dragHandle_->setVisible(compare && hasSeries);

    heading_ = panelHeading(*workspace_, index_);
    // A tool tip takes text that looks like markup for rich text, and the heading can carry text
    // from the files, so it goes through plainToolTip.
    title_->setToolTip(plainToolTip(heading_));
    elideTitle();

    sync_->setVisible(compare && hasSeries);
    // The same three conditions decide the branch in toggleSynchronization, so the tool tip names
    // what a click will do.
    const bool inSync = !pane->parked() && pane->linked() && workspace_->synchronize();
    // Parked is tested first: a pane that is both parked and linked shows the pin. The symbol's
    // colour comes separately, from synchronized().
    const QString syncSymbol = pane->parked() ? QStringLiteral("pin.fill")
                               : inSync       ? QStringLiteral("link")
                                              : QStringLiteral("link.badge.plus");
    const qreal ratio = devicePixelRatioF();
    showSymbol(sync_, syncSymbol, pane->synchronized() ? CorvasseTheme::accent() : CorvasseTheme::muted(), ratio);
    sync_->setToolTip(inSync ? QStringLiteral("Исключить окно из синхронизации")
                             : QStringLiteral("Вернуть окно в синхронизацию"));

    showSymbol(maximize_, workspace_->maximized() ? QStringLiteral("square.on.square") : QStringLiteral("square"),
               foreground, ratio);
    showSymbol(close_, QStringLiteral("xmark"), foreground, ratio);
    close_->setEnabled(!workspace_->busy());
    if (!showsAlready(dragHandle_, foreground.name(QColor::HexArgb) + u'|' + QString::number(ratio)))
        dragHandle_->setPixmap(
            symbolPixmap(QStringLiteral("square.grid.3x2"), {kSymbolSize, kSymbolSize}, foreground, ratio));
}

void DICOMPanel::refreshImageArea(const DICOMPaneRef& pane) {
    const DICOMViewMode mode = workspace_->mode();
    track_->setVisible(mode != DICOMViewMode::volume && (pane->frames().size() > 1 || mode == DICOMViewMode::mpr));
    // The order of these tests sets what wins. An image is shown even when an error is also
    // present. A volume error counts only in MPR and 3D, so one that is still set does not cover
    // the 2D or compare view. A pane with a series but no image counts as loading, unless the
    // workspace reports an error; the blank page then replaces a progress bar that might otherwise
    // run without end.
    const bool hasImage = panelImage(*workspace_, index_).has_value();
    if (hasImage)
        imageState_ = ImageState::image;
    else if (workspace_->volumeError() && (mode == DICOMViewMode::mpr || mode == DICOMViewMode::volume))
        imageState_ = ImageState::volumeError;
    else if (pane->seriesID())
        imageState_ = workspace_->error() ? ImageState::blank : ImageState::loading;
    else
        imageState_ = ImageState::empty;

    if (imageState_ == ImageState::image) {
        if (!canvas_) {
            // Made at the first image and kept while one image follows another, so its view state
            // survives scrolling through the frames.
            canvas_ = new DICOMCanvas(workspace_, index_, imageArea_);
            canvas_->setInteractive(true);
            canvas_->setOnFocus([this] { focus(); });
            canvas_->setOnMaximize([this] { workspace_->maximize(index_); });
            imageStack_->addWidget(canvas_);
        }
        imageStack_->setCurrentWidget(canvas_);
        overlay_->raise();  // the stack raises the widget it shows
        return;
    }
    if (canvas_) {
        // The canvas's view state belongs to the image it showed; a later image starts
        // afresh. It may be the sender of the change that got here, so it goes later.
        imageStack_->removeWidget(canvas_);
        // Removing a widget from the layout neither hides nor deletes it, so it must be hidden
        // until the deferred deletion. Clearing the pointer makes canvas() return null at once and
        // lets the next image create a new canvas.
        canvas_->hide();
        canvas_->deleteLater();
        canvas_ = nullptr;
    }
    switch (imageState_) {
        case ImageState::volumeError:
            errorText_->setText(workspace_->volumeError().value_or(QString()));
            imageStack_->setCurrentWidget(errorBlock_);
            break;
        case ImageState::loading:
            imageStack_->setCurrentWidget(loading_);
            break;
        case ImageState::blank:
            imageStack_->setCurrentWidget(blank_);
            break;
        case ImageState::empty:
            // The prompt's page is not stored in a member and is reached through its button, so
            // the button must stay a direct child of that page.
            imageStack_->setCurrentWidget(emptyButton_->parentWidget());
            break;
        // Already handled by the return above; listed so that the switch names every state.
        case ImageState::image:
            break;
    }
}

void DICOMPanel::elideTitle() {
    // The contents rectangle leaves out the left margin of 4: a label 204 wide gives 200 for text,
    // and one 2 wide would give -2, hence the lower bound of 0.
    const int width = std::max(title_->contentsRect().width(), 0);
    // The text is cut from heading_, not from what the label shows, so a wider label gets back the
    // words it had lost.
    title_->setText(title_->fontMetrics().elidedText(heading_, Qt::ElideRight, width));
}

void DICOMPanel::focus() {
    // The canvas, the slice track, the title and the empty prompt all call this on a click.
    // Returning early also lets cine go on when the panel clicked is already active.
    if (workspace_->activePanel() == index_) return;
    workspace_->stopCine();
    workspace_->setActivePanel(index_);
}

void DICOMPanel::close() {
    switch (workspace_->mode()) {
        case DICOMViewMode::original:
            workspace_->clear();
            break;
        case DICOMViewMode::compare:
            workspace_->closePane(index_);
            break;
        case DICOMViewMode::mpr:
        case DICOMViewMode::volume:
            workspace_->chooseMode(DICOMViewMode::original);
            break;
    }
}

void DICOMPanel::toggleSynchronization() {
    const DICOMPaneRef pane = workspace_->pane(index_);
    // Any one of the three obstacles makes the click a request to join, and all three are cleared
    // together. For example, a linked pane with synchronisation switched off in the workspace
    // stays linked and the switch goes on. Leaving is narrower: it unlinks this pane and does not
    // touch the workspace's switch.
    if (pane->parked() || !pane->linked() || !workspace_->synchronize()) {
        pane->setParked(false);
        pane->setLinked(true);
        workspace_->setSynchronize(true);
    } else {
        pane->setLinked(false);
    }
    // Called last, so that it runs with the flags as this click has left them.
    workspace_->syncOther();
}

std::vector<std::pair<QString, std::string>> DICOMPanel::seriesMenuEntries() const {
    std::vector<std::pair<QString, std::string>> entries;
    for (const DICOMSeries& series : workspace_->series())
        entries.emplace_back(seriesMenuLabel(series, workspace_->showInfo()), series.id);
    return entries;
}

void DICOMPanel::showSeriesMenu(const QPoint& at) {
    QMenu menu(this);
    for (const auto& [label, id] : seriesMenuEntries()) {
        // A menu reads a single ampersand as the mark of a shortcut letter; doubled, "A & B" keeps
        // its ampersand on screen.
        QAction* action = menu.addAction(QString(label).replace(u'&', QStringLiteral("&&")));
        // The entries are a temporary that is gone when the loop ends, while the action fires
        // later, inside exec, so the handler keeps its own copy of the id.
        connect(action, &QAction::triggered, this,
                [this, id = id] { workspace_->selectForPanel(id, index_, std::nullopt); });
    }
    // The position arrives in the title's coordinates, since the title sent the request. With no
    // series there is nothing to open. exec returns only after the menu has closed, which is why
    // the menu can live on the stack.
    if (!menu.isEmpty()) menu.exec(title_->mapToGlobal(at));
}

void DICOMPanel::startDrag() {
    if (!handleSeriesID_) return;
    // The series comes from the last refresh, but the frame index is read at this moment, so the
    // drag carries the slice the pane stands on now.
    const QString token = workspace_->dragToken(*handleSeriesID_, workspace_->pane(index_)->index());
    // Without a token there would be nothing for the receiving panel to accept, so no drag starts.
    if (token.isEmpty()) return;
    auto* mime = new QMimeData;
    mime->setText(token);
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data. Its text is what dropEvent of the receiving panel
    // hands to the workspace.
    drag->setMimeData(mime);
    drag->setPixmap(dragHandle_->pixmap());
    // Runs until the drop or the cancellation and handles events meanwhile, so the workspace and
    // even this panel can change before it returns.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void DICOMPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(QPen(isActive() ? withOpacity(CorvasseTheme::accent(), 0.75) : CorvasseTheme::line(), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 pixel wide is centred on its line, so the rectangle moves in by half a pixel: in a
    // panel 100 wide the edges run at 0.5 and 99.5 and fill exactly the outermost pixels, the ones
    // the layout's margin of 1 keeps free.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// Series and frames come as text; files dragged from the file manager (URLs, often with
// their paths as text too) are left to the screen.
void DICOMPanel::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends no drop to a widget that has not accepted the drag, so a refusal here leaves the
    // files to the widgets behind the panel.
    if (event->mimeData()->hasText() && !event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DICOMPanel::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText() && !event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DICOMPanel::dropEvent(QDropEvent* event) {
    // Any plain text gets past dragEnterEvent, even from another program; whether it is a usable
    // payload is decided only here, by the workspace. A refused drop is ignored, so the source is
    // not told that it succeeded.
    if (!event->mimeData()->hasText() || !workspace_->acceptDrop(event->mimeData()->text(), index_)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

bool DICOMPanel::eventFilter(QObject* watched, QEvent* event) {
    // An event is read as a mouse event only after its type says it is one.
    if (watched == title_) {
        // The label already has its new size when this event arrives, so the heading is cut for
        // the new width.
        if (event->type() == QEvent::Resize) elideTitle();
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The release must fall inside the title, so pressing and then sliding off before
            // letting go cancels the click. The event still goes on to the label below.
            if (mouse->button() == Qt::LeftButton && title_->rect().contains(mouse->position().toPoint())) focus();
        }
    } else if (watched == dragHandle_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // Only the left button arms a drag. Returning true for presses, moves and releases
                // keeps them from the label.
                if (mouse->button() == Qt::LeftButton) dragStart_ = mouse->position().toPoint();
                return true;
            }
            case QEvent::MouseMove: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // A move event names no single button, so the held ones are read from buttons().
                // With a start distance of 10, a move of 6 across and 4 down is enough, since the
                // two are added.
                if (dragStart_ && (mouse->buttons() & Qt::LeftButton) &&
                    (mouse->position().toPoint() - *dragStart_).manhattanLength() >=
                        QApplication::startDragDistance()) {
                    // Disarmed before the drag starts, because the drag takes over the mouse and
                    // the release may never reach this filter; a later move would otherwise start
                    // a second drag.
                    dragStart_.reset();
                    const QPointer<DICOMPanel> alive(this);
                    startDrag();
                    // The drop may have led to this panel's destruction while startDrag was
                    // running; the guard is then null, and no member may be touched from here on.
                    if (!alive) return true;
                }
                return true;
            }
            case QEvent::MouseButtonRelease:
                dragStart_.reset();
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace varnholt
