/*
 * Assembles the bar from tiles, split buttons and separators and keeps their enabled state in step
 * with the workspace. Clicks go out as workspace calls or through hooks; changes come back as
 * workspace signals that run refresh(), refreshTools() or refreshReconstruction(). The active pane
 * is watched separately, since its frames can change without a workspace signal in the lists
 * below. The row must be filled before the signals are connected, because refresh() uses the
 * stored widget pointers directly. An event filter on the scrolling row adjusts its height when
 * its scroll bar is needed.
 */
#include "dicom_screen/dicom_toolbar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include "dicom_screen/dicom_toolbar_menu.h"
#include "dicom_screen/dicom_toolbar_rules.h"
#include "dicom_screen/dicom_toolbar_tile.h"
#include "theme/corvasse_mark.h"
#include "theme/corvasse_theme.h"
#include "theme/horizontal_scroll_row.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

/// Runs a hook when it is set.
std::function<void()> call(const std::function<void()>& hook) {
    // The hook is copied into the closure and tested when it runs. Calling an empty std::function
    // would throw, so the wrapper turns a missing hook into a click without effect.
    return [hook] {
        if (hook) hook();
    };
}

/// A menu item that runs `hook`; dimmed while nothing offers it (a screen of a later
/// version of the program), so that no entry silently does nothing.
QAction* addHookItem(QMenu& menu, const QString& title, const QString& symbol, const std::function<void()>& hook) {
    QAction* item = addMenuItem(menu, title, symbol, call(hook));
    item->setEnabled(bool(hook));
    return item;
}

}  // namespace

// hover_ is made in the initialiser list because the tiles and dropdowns built in the body are
// given it. Tile actions copy their hooks while the bar is built, so a later change to hooks_
// would not reach them, whereas the menus below read hooks_ when they are filled.
DICOMToolbar::DICOMToolbar(DICOMWorkspace* workspace, DICOMToolbarHooks hooks, QWidget* parent)
    : QWidget(parent), workspace_(workspace), hooks_(std::move(hooks)), hover_(new DICOMToolbarHover(this)) {
    // Dark whatever the system appearance, menus and tooltips included.
    setAttribute(Qt::WA_WindowPropagation);
    setPalette(corvasseDarkPalette());

    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 5, 5, 5);
    bar->setSpacing(0);

    auto* markFrame = new QWidget(this);
    markFrame->setFixedWidth(52);
    markFrame->setToolTip(QStringLiteral("Ombrisk Lantrel · DICOM"));
    markFrame->setAccessibleName(QStringLiteral("Ombrisk Lantrel"));
    auto* markBox = new QVBoxLayout(markFrame);
    markBox->setContentsMargins(0, 0, 0, 0);
    markBox->addWidget(new CorvasseMark(38, markFrame), 0, Qt::AlignCenter);
    bar->addWidget(markFrame);
    bar->addWidget(makeToolbarSeparator(this), 0, Qt::AlignVCenter);

    row_ = new HorizontalScrollRow(this);
    row_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row_->setFocusPolicy(Qt::NoFocus);
    row_->setAutoFillBackground(false);
    // Made without a parent, as setWidget() below takes ownership. It has to exist before
    // buildSources(), which uses it as the parent of the splits and separators.
    rowContent_ = new QWidget;
    auto* items = new QHBoxLayout(rowContent_);
    items->setContentsMargins(2, 0, 2, 0);
    items->setSpacing(1);
    // Holds the content at its layout's size hint, so a narrow window makes the row scroll instead
    // of squeezing the tiles.
    items->setSizeConstraint(QLayout::SetFixedSize);
    buildSources(items);
    row_->setWidget(rowContent_);
    rowContent_->setAutoFillBackground(false);  // setWidget turns it on; the bar's gradient shows through
    // Both widgets are watched because fitRowHeight() compares their widths: the row gives the
    // room, the content gives the need.
    row_->installEventFilter(this);
    rowContent_->installEventFilter(this);
    bar->addWidget(row_, 1, Qt::AlignVCenter);

    bar->addWidget(makeToolbarSeparator(this), 0, Qt::AlignVCenter);
    bar->addWidget(tile(QStringLiteral("fullscreen"), QStringLiteral("Экран"), QStringLiteral("На весь экран · F"),
                        call(hooks_.toggleFullScreen)));
    bar->addWidget(tile(QStringLiteral("back"), QStringLiteral("Назад"), QStringLiteral("Вернуться в Ombrisk Lantrel"),
                        call(hooks_.exitViewer)));

    // Looping over the signals works because they share one member pointer type; a signal with
    // other parameters needs its own connect().
    for (auto signal : {&DICOMWorkspace::seriesChanged, &DICOMWorkspace::busyChanged, &DICOMWorkspace::panesChanged,
                        &DICOMWorkspace::activePanelChanged, &DICOMWorkspace::modeChanged})
        connect(workspace_, signal, this, &DICOMToolbar::refresh);
    // These signals can put a different pane behind the active panel, so the watch has to move to
    // it. They are also in the list above, so refresh() may run twice for one signal; it merely
    // sets the same states again.
    for (auto signal :
         {&DICOMWorkspace::panesChanged, &DICOMWorkspace::activePanelChanged, &DICOMWorkspace::modeChanged})
        connect(workspace_, signal, this, &DICOMToolbar::watchActivePane);
    for (auto signal :
         {&DICOMWorkspace::toolChanged, &DICOMWorkspace::middleToolChanged, &DICOMWorkspace::measureToolChanged})
        connect(workspace_, signal, this, &DICOMToolbar::refreshTools);
    for (auto signal : {&DICOMWorkspace::cineChanged, &DICOMWorkspace::modeChanged})
        connect(workspace_, signal, this, &DICOMToolbar::refreshReconstruction);
    // No signal has arrived yet, so the first state is set by hand. watchActivePane() skips its
    // refresh when the panel has no pane, hence the separate call after it.
    watchActivePane();
    refresh();
}

DICOMToolbar::~DICOMToolbar() = default;

// The action is called unchecked and must not be empty, which is why hooks are passed through
// call(). The bar is the first parent; adding the tile to a layout moves it to that layout's
// widget.
DICOMToolbarTile* DICOMToolbar::tile(const QString& glyph, const QString& caption, const QString& help,
                                     std::function<void()> action) {
    auto* made = new DICOMToolbarTile(glyph, caption, help, hover_, this);
    connect(made, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    return made;
}

QWidget* DICOMToolbar::split(const QString& glyph, const QString& caption, std::function<void()> action,
                             std::function<void(QMenu&)> menu, DICOMToolbarTile** tileOut,
                             DICOMToolbarDropdown** dropdownOut) {
    DICOMToolbarTile* made = tile(glyph, caption, splitHelp(glyph, caption), std::move(action));
    // Only the "cine" split can start switched on, when the workspace is already playing as the
    // bar is built; for other glyphs the comparison gives false.
    made->setState(glyph == QLatin1String("cine") && workspace_->cine(), {});
    auto* dropdown = new DICOMToolbarDropdown(caption, std::move(menu), hover_, this);
    // Callers that have no later use for the two parts leave these pointers null.
    if (tileOut) *tileOut = made;
    if (dropdownOut) *dropdownOut = dropdown;
    return makeToolbarSplit(made, dropdown, rowContent_);
}

// Fills the whole scrolling row, not just the sources; the order of the place() calls is the order
// on screen. Widgets that refresh() dims later are stored in members on the way.
void DICOMToolbar::buildSources(QHBoxLayout* row) {
    const auto place = [row](QWidget* item) { row->addWidget(item, 0, Qt::AlignVCenter); };
    place(split(QStringLiteral("archive"), QStringLiteral("Архив"), call(hooks_.showArchive),
                [this](QMenu& menu) { fillArchiveMenu(menu); }));
    place(makeToolbarSeparator(rowContent_));
    place(split(
        QStringLiteral("folder"), QStringLiteral("Открыть"), [this] { workspace_->chooseFiles(false, false); },
        [this](QMenu& menu) { fillOpenMenu(menu); }));
    place(split(
        QStringLiteral("disc"), QStringLiteral("Диск и USB"), [this] { workspace_->chooseFiles(true, true); },
        [this](QMenu& menu) { fillDriveMenu(menu); }));
    place(split(
        QStringLiteral("download"), QStringLiteral("Загрузить"), [this] { workspace_->setShowImportURL(true); },
        [this](QMenu& menu) { fillDownloadMenu(menu); }));
    saveSplit_ = split(QStringLiteral("save"), QStringLiteral("Сохранить"), call(hooks_.exportPNG),
                       [this](QMenu& menu) { fillSaveMenu(menu); });
    place(saveSplit_);
    place(makeToolbarSeparator(rowContent_));
    viewing_ = buildViewing();
    place(viewing_);
    place(makeToolbarSeparator(rowContent_));
    manipulation_ = buildManipulation();
    place(manipulation_);
    place(makeToolbarSeparator(rowContent_));
    reconstruction_ = buildReconstruction();
    place(reconstruction_);
    fieldTile_ = tile(QStringLiteral("field"), QStringLiteral("Поле"),
                      QStringLiteral("Построить учебное поле из активной серии МРТ"),
                      [this] { workspace_->openField(false, std::nullopt, false, false, false); });
    place(fieldTile_);
    place(makeToolbarSeparator(rowContent_));
    place(tile(QStringLiteral("cabinet"), QStringLiteral("Кабинет"),
               QStringLiteral("Личные снимки и снимки пациентов Ombrisk"), call(hooks_.openCabinet)));
    attachTile_ = tile(QStringLiteral("attach"), QStringLiteral("В карту"),
                       QStringLiteral("Сохранить исследование для репетиции"), call(hooks_.linkCase));
    place(attachTile_);
    place(tile(QStringLiteral("help"), QStringLiteral("Справка"), QStringLiteral("Управление и горячие клавиши · F1"),
               call(hooks_.showHelp)));
}

void DICOMToolbar::fillArchiveMenu(QMenu& menu) {
    addHookItem(menu, QStringLiteral("Список исследований"), QStringLiteral("list.bullet"), hooks_.showArchive);
    addHookItem(menu, QStringLiteral("Поиск в PACS…"), QStringLiteral("network"), hooks_.showPACS);
    addHookItem(menu, QStringLiteral("Кабинеты Ombrisk"), QStringLiteral("lock.shield"), hooks_.openCabinet);
    addHookItem(menu, QStringLiteral("Рекомендации и видео"), QStringLiteral("book.closed"),
                hooks_.showRecommendations);
    addHookItem(menu, QStringLiteral("Карта операции"), QStringLiteral("person.text.rectangle"), hooks_.openPatients);
    addMenuItem(menu, QStringLiteral("Учебная МРТ SPIDER 29"), QStringLiteral("graduationcap"),
                [this] { workspace_->openLesson(); });
    menu.addSeparator();
    QAction* close = addMenuItem(menu, QStringLiteral("Закрыть исследование"), QStringLiteral("xmark"),
                                 [this] { workspace_->clear(); });
    // Worked out while the menu is filled, so the entry matches the workspace at that moment and
    // refresh() need not track it.
    close->setEnabled(toolbarEnabling(toolbarConditions(*workspace_)).closeStudy);
}

void DICOMToolbar::fillOpenMenu(QMenu& menu) {
    addMenuItem(menu, QStringLiteral("Открыть файлы…"), QStringLiteral("doc.on.doc"),
                [this] { workspace_->chooseFiles(false, false); });
    // The two flags tell the choices apart: files pass false and false, a folder scan true and
    // false, a drive true and true. The main buttons of the splits use the same pairs.
    addMenuItem(menu, QStringLiteral("Сканировать папку…"), QStringLiteral("folder"),
                [this] { workspace_->chooseFiles(true, false); });
    addHookItem(menu, QStringLiteral("Открыть NIfTI…"), QStringLiteral("cube"), hooks_.openNifti);
}

void DICOMToolbar::fillDriveMenu(QMenu& menu) {
    addMenuItem(menu, QStringLiteral("Выбрать флешку или диск…"), QStringLiteral("externaldrive"),
                [this] { workspace_->chooseFiles(true, true); });
    for (const std::filesystem::path& volume : workspace_->mountedVolumes()) {
        // Drive names come from outside: shown as plain text, never as a mnemonic.
        const QString name = QString::fromStdString(volume.filename().string());
        // A single ampersand in a menu text marks a mnemonic, so it is doubled: "CT & MR" is
        // passed as "CT && MR" and shows as "CT & MR". The volume is captured by value because the
        // loop's reference is gone by the time the item is clicked.
        QAction* item =
            addMenuItem(menu, QString(name).replace(u'&', QStringLiteral("&&")), QStringLiteral("externaldrive.fill"),
                        [this, volume] { workspace_->open({volume}); });
        // The visible name is just the last path component, so two drives can look alike; the
        // item's data keeps the full path.
        item->setData(QString::fromStdString(volume.string()));
    }
}

void DICOMToolbar::fillDownloadMenu(QMenu& menu) {
    addMenuItem(menu, QStringLiteral("Ссылка на DICOM, ZIP, WADO-RS…"), QStringLiteral("link"),
                [this] { workspace_->setShowImportURL(true); });
    addHookItem(menu, QStringLiteral("Поиск PACS · DICOMweb…"), QStringLiteral("network"), hooks_.showPACS);
}

// The hook entries here dim only for a missing hook. Whether there is something to save is decided
// in refresh(), which disables the split that opens this menu.
void DICOMToolbar::fillSaveMenu(QMenu& menu) {
    addHookItem(menu, QStringLiteral("Пиксели снимка в PNG…"), QStringLiteral("photo"), hooks_.exportPNG);
    addHookItem(menu, QStringLiteral("Сохранить исследование в карточке…"), QStringLiteral("person.crop.rectangle"),
                hooks_.linkCase);
    addMenuItem(menu, QStringLiteral("DICOM-теги…"), QStringLiteral("list.bullet"),
                [this] { workspace_->setShowTags(true); });
}

void DICOMToolbar::refresh() {
    // One set of conditions feeds the states below, so the controls cannot disagree about the
    // workspace within a refresh.
    const DICOMToolbarEnabling enabling = toolbarEnabling(toolbarConditions(*workspace_));
    // Disabling a widget disables its children too, so a split or a group is dimmed with one call.
    saveSplit_->setEnabled(enabling.save);
    viewing_->setEnabled(enabling.viewing);
    manipulation_->setEnabled(enabling.manipulation);
    reconstruction_->setEnabled(enabling.reconstruction);
    fieldTile_->setEnabled(enabling.field);
    // The hook is tested here as well, because a tile does not pass through addHookItem(); without
    // the test it would look usable and do nothing.
    attachTile_->setEnabled(enabling.attach && hooks_.linkCase);
    cineSplit_->setEnabled(enabling.cine);
    volumeSplit_->setEnabled(enabling.volume);
}

void DICOMToolbar::watchActivePane() {
    const DICOMPaneRef pane = workspace_->pane(workspace_->activePanel());
    // The pane may be null here, when the active panel is empty, and is handed on as it is.
    paneWatch_.follow(pane, {&DICOMPane::framesChanged, &DICOMPane::indexChanged}, this, [this] { refresh(); });
    // Nothing is lost by skipping this for an empty panel: the signals that lead here are
    // connected to refresh() themselves, and the constructor calls it too.
    if (pane) refresh();
}

void DICOMToolbar::fitRowHeight() {
    // The scroll bar shows only while the row is wider than its room; the bar grows by its
    // height meanwhile instead of cutting the tiles.
    const bool scrolls = rowContent_->sizeHint().width() > row_->width();
    // For example, content 1400 pixels wide in a row of 1200 adds the scroll bar's height to the
    // tile height; in a row of 1500 the height is the tile height alone.
    const int height = kToolbarTileHeight + (scrolls ? row_->horizontalScrollBar()->sizeHint().height() : 0);
    // Setting the height resizes the row, and that event comes back through eventFilter(); the
    // comparison ends the round once the height fits.
    if (row_->height() != height) row_->setFixedHeight(height);
}

bool DICOMToolbar::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == row_ || watched == rowContent_) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fitRowHeight();
    // The event is passed on, since the row and its content still have to handle their own
    // resizing and layout.
    return QWidget::eventFilter(watched, event);
}

void DICOMToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, CorvasseTheme::panel());
    ground.setColorAt(1, CorvasseTheme::pine());
    painter.fillRect(rect(), ground);
    // Drawn after the gradient, which would otherwise cover it; height() − 1 is the last pixel row
    // inside the bar.
    painter.fillRect(QRect(0, height() - 1, width(), 1), CorvasseTheme::line());
}

}  // namespace varnholt
