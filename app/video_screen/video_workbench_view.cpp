/*
 * Assembles the video workbench: a header with the source menu, the player column with its slider,
 * transport and note field, a side panel and a footer. User actions call the controller or the
 * model, and the controller's signals lead back to the refresh functions, which redraw from its
 * current state. Each build function connects its signals and then runs the refreshes once,
 * because signals report later changes only. The first recording is loaded after the screen is
 * shown, through a zero-length timer.
 */
#include "video_screen/video_workbench_view.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/dialog_folder.h"
#include "platform/russian_file_listing.h"
#include "theme/action_icon.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_input.h"
#include "theme/corvasse_theme.h"
#include "theme/elided_label.h"
#include "theme/model_slider.h"
#include "theme/symbol_icon.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "video/operative_media_controller.h"
#include "video_screen/video_picture_area.h"
#include "video_screen/video_screen_model.h"
#include "video_screen/workbench_rules.h"
#include "video_screen/workbench_side_panel.h"
#include "video_screen/workbench_transport.h"

namespace varnholt {

namespace {

/// The slider's steps per second.
constexpr int kSliderScale = 100;
/// The movie files the open dialog offers.
const QString kMovieFilter = QStringLiteral("Видеозаписи (*.mp4 *.m4v *.mov *.qt *.mkv *.webm *.avi *.mpg *.mpeg)");

QString utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The controller is bound as a reference, so the model must already have one when the view is
// built, and it must outlive the view.
VideoWorkbenchView::VideoWorkbenchView(VideoScreenModel& model, QWidget* parent)
    : QWidget(parent), model_(model), media_(*model.media()) {
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(22, 22, 22, 22);
    screen->setSpacing(14);
    screen->addWidget(buildHeader());

    auto* main = new QHBoxLayout;
    main->setSpacing(16);
    main->addWidget(buildPlayerColumn(), 1);
    side_ = new WorkbenchSidePanel(model_, this);
    main->addWidget(side_);
    screen->addLayout(main, 1);

    auto* footer = makeWrappedLabel(QStringLiteral("Просмотр и разметка операционных записей. Интерактивная операция с "
                                                   "достоверной механикой тканей пока не готова."),
                                    themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    screen->addWidget(footer);

    // A zero interval fires when control returns to the event loop, so loading starts after the
    // handling of the show event and not inside it.
    firstLoad_.setSingleShot(true);
    firstLoad_.setInterval(0);
    connect(&firstLoad_, &QTimer::timeout, this, &VideoWorkbenchView::firstLoad);
}

QWidget* VideoWorkbenchView::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    sourceMenuButton_ = new CorvasseButton(QStringLiteral("Операционная запись"), QStringLiteral("film.stack"), header);
    sourceMenu_ = new QMenu(sourceMenuButton_);
    sourceMenuButton_->setMenu(sourceMenu_);
    row->addWidget(sourceMenuButton_, 0, Qt::AlignVCenter);
    title_ = new ElidedLabel(themeFont(TextStyle::subheadline, QFont::DemiBold), CorvasseTheme::text(), header);
    row->addWidget(title_, 1, Qt::AlignVCenter);
    openFile_ = new ActionIcon(
        QStringLiteral("Открыть файл"), QStringLiteral("folder.badge.plus"), false, [this] { openFileDialog(); },
        header);
    // The address is read at the click, so the tile follows whatever recording the controller
    // holds then.
    sourcePage_ = new ActionIcon(
        QStringLiteral("Источник"), QStringLiteral("arrow.up.right.square"), false,
        [this] { QDesktopServices::openUrl(media_.originalURL()); }, header);
    tools_ = new ActionIcon(
        QStringLiteral("Инструменты"), QStringLiteral("wrench.and.screwdriver"), false,
        [this] { setShowsTools(!showTools_); }, header);
    for (ActionIcon* tile : {openFile_, sourcePage_, tools_}) row->addWidget(tile, 0, Qt::AlignVCenter);

    connect(&model_, &VideoScreenModel::sourcesChanged, this, &VideoWorkbenchView::rebuildSourceMenu);
    connect(&media_, &OperativeMediaController::titleChanged, this, &VideoWorkbenchView::refreshTitle);
    rebuildSourceMenu();
    refreshTitle();
    return header;
}

// The refreshes at the end use the slider, the transport and both text lines, so they must come
// after all of these are created.
QWidget* VideoWorkbenchView::buildPlayerColumn() {
    auto* player = new QWidget(this);
    auto* column = new QVBoxLayout(player);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    picture_ = new VideoPictureArea(
        media_, [this] { retry(); }, player);
    // The picture has the only stretch factor and takes the spare height until it reaches its own
    // maximum. What is left then goes to this stretch and the one at the bottom, which keeps the
    // column centred.
    column->addStretch(0);
    column->addWidget(picture_, 1);

    auto* information = new QHBoxLayout;
    sourceLine_ = new SymbolLabel(QStringLiteral("video.fill"), QString(), themeFont(TextStyle::caption),
                                  CorvasseTheme::mint(), player);
    timeLine_ = makeLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::muted(), player);
    information->addWidget(sourceLine_);
    information->addStretch(1);
    information->addWidget(timeLine_);
    column->addLayout(information);

    OperativeMediaController* media = &media_;
    // While the duration is below one second, or still 0, the range is 0 to 1, so that it is never
    // empty.
    slider_ = new ModelSlider(
        0, std::max(media_.duration(), 1.0), kSliderScale, QStringLiteral("Время записи"),
        [media](double seconds) { media->seek(seconds); }, player);
    slider_->setToolTip(QStringLiteral("Время записи"));
    column->addWidget(slider_);
    transport_ = new WorkbenchTransport(
        media_, [this] { frameMark(); }, player);
    column->addWidget(transport_);

    auto* noteRow = new QHBoxLayout;
    noteRow->setSpacing(8);
    auto* bubble = new QLabel(player);
    bubble->setPixmap(
        symbolPixmap(QStringLiteral("text.bubble"), QSize(18, 18), CorvasseTheme::mint(), devicePixelRatioF()));
    note_ = new CorvasseInput(player);
    note_->setPlaceholderText(QStringLiteral("Наблюдение к этому моменту записи"));
    save_ = new ActionIcon(
        QStringLiteral("Сохранить"), QStringLiteral("square.and.arrow.down"), false, [this] { saveNote(); }, player);
    noteRow->addWidget(bubble);
    noteRow->addWidget(note_, 1);
    noteRow->addWidget(save_);
    column->addLayout(noteRow);
    column->addStretch(0);
    connect(note_, &QLineEdit::textChanged, this, &VideoWorkbenchView::refreshSaveTile);
    // The field starts empty and sends no signal for that, so the tile's first state is set here.
    refreshSaveTile();

    connect(&media_, &OperativeMediaController::sourceIDChanged, this, &VideoWorkbenchView::refreshTimes);
    connect(&media_, &OperativeMediaController::timeChanged, this, &VideoWorkbenchView::refreshTimes);
    connect(&media_, &OperativeMediaController::durationChanged, this, &VideoWorkbenchView::refreshTimes);
    connect(&media_, &OperativeMediaController::publisherPageChanged, this, &VideoWorkbenchView::refreshPublisherPage);
    refreshTimes();
    refreshPublisherPage();
    return player;
}

// The choice is kept in a flag because isVisible() is also false while the whole screen is hidden,
// and the tile would then toggle from the wrong state.
void VideoWorkbenchView::setShowsTools(bool shown) {
    showTools_ = shown;
    side_->setVisible(shown);
}

// Runs at construction and whenever the catalogue changes. Records of another kind are left out of
// the menu.
void VideoWorkbenchView::rebuildSourceMenu() {
    // Deletes the actions the menu owns, and their connections go with them, so a rebuild leaves
    // no old handlers behind.
    sourceMenu_->clear();
    for (const SourceRecord& record : model_.sources()) {
        if (record.kind != "Видео") continue;
        QAction* item = sourceMenu_->addAction(symbolIcon(QStringLiteral("video")),
                                               utf8(record.id) + QStringLiteral(" · ") + utf8(record.title));
        OperativeMediaController* media = &media_;
        // The record is captured by copy: the loop's reference points into the catalogue, which
        // may have changed by the time the item is chosen.
        connect(item, &QAction::triggered, this, [media, record] { media->load(record); });
    }
}

void VideoWorkbenchView::refreshTitle() { title_->setFullText(media_.title()); }

// Serves three signals, so a change of source, time or duration redraws both lines and the slider
// together.
void VideoWorkbenchView::refreshTimes() {
    sourceLine_->setText(QStringLiteral("Реальная видеозапись · ") + media_.sourceID());
    timeLine_->setText(media_.timeLabel());
    // The range is set before the value, so that a time beyond the previous recording's length
    // meets the new limits.
    slider_->setRealRange(0, std::max(media_.duration(), 1.0));
    slider_->showValue(media_.time());
}

// The slider and the transport act on the controller's player, so they are hidden while a
// publisher's page is shown. The note row stays in place.
void VideoWorkbenchView::refreshPublisherPage() {
    const bool page = media_.publisherPage().has_value();
    slider_->setVisible(!page);
    transport_->setVisible(!page);
}

void VideoWorkbenchView::refreshSaveTile() { save_->setEnabled(noteCanBeSaved(note_->text())); }

// Opens the dialog without blocking: open() returns at once and the choice arrives later through
// filesSelected. No pointer to the dialog is kept, since it deletes itself on closing.
void VideoWorkbenchView::openFileDialog() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Открыть видеозапись"));
    // Set before the labels and the helpers below, which work on Qt's own dialog and not on the
    // system's.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(kMovieFilter);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Открыть"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Отменить"));
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
    platform::useRussianFileListing(*dialog);
    platform::keepDialogFolder(*dialog);
    OperativeMediaController* media = &media_;
    // Qt's own dialog tells its choice as file names (it sends no addresses).
    connect(dialog, &QFileDialog::filesSelected, this, [media](const QStringList& files) {
        if (!files.isEmpty()) media->openLocal(QUrl::fromLocalFile(files.first()));
    });
    dialog->open();
}

// Unlike saveNote(), this does not check for a blank note: frameMarkText() makes the bookmark's
// text from whatever the field holds. The field is cleared last, after its text has been read.
void VideoWorkbenchView::frameMark() {
    model_.addBookmark(frameMarkText(note_->text()));
    note_->clear();
}

void VideoWorkbenchView::saveNote() {
    // The tile is disabled for such a note too; checking again here makes the rule hold for every
    // caller.
    if (!noteCanBeSaved(note_->text())) return;
    // The text goes over as typed; trimming it is the model's part.
    model_.addBookmark(note_->text());
    note_->clear();
}

// Finds the first record with this ID and returns a copy, so the result does not depend on the
// catalogue staying unchanged. An unknown ID gives no record.
std::optional<SourceRecord> VideoWorkbenchView::recordNamed(const QString& id) const {
    const std::string wanted = id.toStdString();
    const std::vector<SourceRecord>& sources = model_.sources();
    const auto found =
        std::find_if(sources.begin(), sources.end(), [&](const SourceRecord& r) { return r.id == wanted; });
    if (found == sources.end()) return std::nullopt;
    return *found;
}

// Looks the current source up again by its ID and loads it afresh. For an ID that is not in the
// catalogue, load() is given no record.
void VideoWorkbenchView::retry() { media_.load(recordNamed(media_.sourceID())); }

void VideoWorkbenchView::firstLoad() {
    // Each showing of the screen leads here, so a recording or page that is already open must not
    // be replaced by the default one.
    if (media_.player()->hasItem() || media_.publisherPage()) return;
    media_.load(recordNamed(OperativeMediaController::kReferenceSourceID));
}

void VideoWorkbenchView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; those do not start the timer.
    if (!event->spontaneous()) firstLoad_.start();
}

void VideoWorkbenchView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // If the screen is hidden before the timer fires, nothing is loaded. The next showing starts
    // the timer again.
    firstLoad_.stop();
}

}  // namespace varnholt
