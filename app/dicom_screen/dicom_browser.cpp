#include "dicom_screen/dicom_browser.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "dicom_screen/dicom_empty_state.h"
#include "dicom_screen/dicom_field_overlay.h"
#include "dicom_screen/atlas_pairs_menu.h"
#include "dicom_screen/dicom_findings_bar.h"
#include "dicom_screen/dicom_series_sidebar.h"
#include "dicom_screen/dicom_help.h"
#include "dicom_screen/dicom_shortcuts.h"
#include "dicom_screen/dicom_tags_view.h"
#include "dicom_screen/dicom_file_drops.h"
#include "dicom_screen/dicom_png_export.h"
#include "panels/dicom_grid_picker.h"
#include "panels/dicom_lightbox_host.h"
#include "panels/dicom_panel_grid.h"
#include "panels/dicom_study_list.h"
#include "panels/dicom_window_editor.h"
#include "dicom_screen/dicom_toolbar_tile.h"
#include "platform/full_screen.h"
#include "reconstruction/spider_credit.h"
#include "theme/plain_tool_tip.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "workspace/dicom_document_display.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

void fill(QWidget* widget, const QColor& background, const QColor& foreground) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, foreground);
    palette.setColor(QPalette::ButtonText, foreground);
    palette.setColor(QPalette::Text, foreground);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QPushButton* barButton(const QString& symbol, const QString& label, const QColor& colour, QWidget* parent) {
    auto* button =
        new QPushButton(QIcon(symbolPixmap(symbol, {12, 12}, colour, parent->devicePixelRatioF())), label, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QString datasetLinkTitle() {
    return QStringList{QStringLiteral("SPIDER 29"), QString::fromUtf8(kTeachingDatasetCitation),
                       QStringLiteral("CC BY 4.0"), QStringLiteral("учебная конвертация")}
        .join(QStringLiteral(" · "));
}

}  // namespace

DICOMBrowser::DICOMBrowser(DICOMWorkspace* workspace, DICOMBrowserHooks hooks, QWidget* parent)
    : QWidget(parent), workspace_(workspace), hooks_(std::move(hooks)) {
    fill(this, Qt::black, Qt::white);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    DICOMToolbarHooks toolbarHooks = hooks_.toolbar;
    toolbarHooks.exitViewer = [this] { exitViewer(); };
    toolbarHooks.showArchive = [this] { showStudyList(); };
    toolbarHooks.showPACS = [this] { showPACS(); };
    toolbarHooks.showHelp = [this] { presentHelp(); };
    toolbarHooks.exportPNG = [this] { exportPNG(); };
    toolbarHooks.showWindow = [this] { presentWindowEditor(); };
    toolbarHooks.gridPicker = [this](QWidget* parent, std::function<void()> dismiss) {
        auto* picker = new DICOMGridPicker(workspace_, parent);
        connect(picker, &DICOMGridPicker::dismissRequested, picker, std::move(dismiss));
        return picker;
    };
    toolbarHooks.toggleFullScreen = [this] { toggleFullScreen(); };
    toolbar_ = new DICOMToolbar(workspace_, std::move(toolbarHooks), this);
    connect(toolbar_->hover(), &DICOMToolbarHover::changed, this, [this] { setHovered(toolbar_->hover()->key()); });
    findingsBar_ = new DICOMFindingsBar(workspace_, this);
    findingsBar_->setAtlasPairsMenu(new AtlasPairsMenu(workspace_));
    buildBusyBar();
    buildErrorBanner();
    workArea_ = new QWidget(this);
    auto* row = new QHBoxLayout(workArea_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    seriesSidebar_ = new DICOMSeriesSidebar(workspace_, workArea_);
    row->addWidget(seriesSidebar_);
    panels_ = new DICOMPanels(workspace_, workArea_);
    row->addWidget(panels_, 1);
    emptyState_ = new DICOMEmptyState(workspace_, workArea_);
    row->addWidget(emptyState_, 1);
    lightboxHost_ = new DICOMLightboxHost(workspace_, workArea_);
    row->addWidget(lightboxHost_, 1);
    buildStatusLine();

    stack->addWidget(toolbar_);
    stack->addWidget(findingsBar_);
    stack->addWidget(busyBar_);
    stack->addWidget(errorBanner_);
    stack->addWidget(workArea_, 1);
    stack->addWidget(statusLine_);

    for (auto signal :
         {&DICOMWorkspace::showToolbarChanged, &DICOMWorkspace::busyChanged, &DICOMWorkspace::progressChanged,
          &DICOMWorkspace::errorChanged, &DICOMWorkspace::seriesChanged, &DICOMWorkspace::lightboxChanged,
          &DICOMWorkspace::modeChanged, &DICOMWorkspace::demoEdgesChanged, &DICOMWorkspace::showSeriesChanged})
        connect(workspace_, signal, this, &DICOMBrowser::refresh);
    connect(workspace_, &DICOMWorkspace::showImportURLChanged, this, &DICOMBrowser::presentLinkSheet);
    for (auto signal : {&DICOMWorkspace::statusChanged, &DICOMWorkspace::toolChanged, &DICOMWorkspace::panesChanged,
                        &DICOMWorkspace::seriesChanged})
        connect(workspace_, signal, this, &DICOMBrowser::refreshStatus);
    connect(workspace_, &DICOMWorkspace::showTagsChanged, this, &DICOMBrowser::presentTags);
    DICOMShortcutActions actions;
    actions.showHelp = [this] { presentHelp(); };
    actions.toggleFullScreen = [this] { toggleFullScreen(); };
    actions.showArchive = [this] { showStudyList(); };
    actions.showPACS = [this] { showPACS(); };
    actions.exportPNG = [this] { exportPNG(); };
    actions.showWindow = [this] { presentWindowEditor(); };
    shortcuts_ = new DICOMShortcuts(workspace_, this, std::move(actions));
    new DICOMFileDrops(workspace_, this);
    refresh();
    field_ = new DICOMFieldOverlay(
        workspace_, this, {toolbar_, findingsBar_, busyBar_, errorBanner_, workArea_, statusLine_}, hooks_.fieldScreen);
    presentLinkSheet();
}

DICOMBrowser::~DICOMBrowser() = default;

void DICOMBrowser::buildBusyBar() {
    busyBar_ = new QWidget(this);
    fill(busyBar_, CorvasseTheme::pine(), CorvasseTheme::text());
    auto* row = new QHBoxLayout(busyBar_);
    row->setContentsMargins(6, 6, 6, 6);
    progress_ = new QProgressBar(busyBar_);
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setMaximumWidth(270);
    row->addWidget(progress_, 1);
    busyStatus_ = new QLabel(busyBar_);
    busyStatus_->setTextFormat(Qt::PlainText);
    busyStatus_->setFont(themeMonospacedFont(TextStyle::caption));
    row->addWidget(busyStatus_);
    row->addStretch(1);
    auto* cancel = barButton(QStringLiteral("xmark.circle"), QStringLiteral("Отмена"), CorvasseTheme::text(), busyBar_);
    connect(cancel, &QPushButton::clicked, workspace_, &DICOMWorkspace::cancel);
    row->addWidget(cancel);
}

void DICOMBrowser::buildErrorBanner() {
    errorBanner_ = new QWidget(this);
    fill(errorBanner_, Qt::black, CorvasseTheme::orange());
    errorBanner_->setFont(themeFont(TextStyle::caption));
    auto* row = new QHBoxLayout(errorBanner_);
    row->setContentsMargins(5, 5, 5, 5);
    auto* icon = new QLabel(errorBanner_);
    icon->setPixmap(symbolPixmap(QStringLiteral("exclamationmark.triangle"), {12, 12}, CorvasseTheme::orange(),
                                 devicePixelRatioF()));
    row->addWidget(icon);
    errorText_ = new QLabel(errorBanner_);
    errorText_->setTextFormat(Qt::PlainText);  // may name files and values from outside
    errorText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorText_->setWordWrap(true);
    row->addWidget(errorText_, 1);
    auto* hide = barButton(QStringLiteral("xmark"), QStringLiteral("Скрыть"), CorvasseTheme::orange(), errorBanner_);
    connect(hide, &QPushButton::clicked, this, [this] { workspace_->dismissError(); });
    row->addWidget(hide);
}

void DICOMBrowser::buildStatusLine() {
    statusLine_ = new QWidget(this);
    fill(statusLine_, CorvasseTheme::pine(), CorvasseTheme::text());
    statusLine_->setFixedHeight(20);
    statusLine_->setFont(themeFontOfSize(11, QFont::Normal));
    // The divider along the top edge.
    auto* divider = new QWidget(statusLine_);
    fill(divider, CorvasseTheme::line(), CorvasseTheme::line());
    divider->setFixedHeight(1);
    statusLine_->installEventFilter(this);
    divider->setObjectName(QStringLiteral("statusDivider"));

    auto* row = new QHBoxLayout(statusLine_);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(8);
    statusLabel_ = new QLabel(statusLine_);
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusLabel_->installEventFilter(this);
    row->addWidget(statusLabel_, 1);
    row->addSpacing(2);
    datasetLink_ = new QPushButton(datasetLinkTitle(), statusLine_);
    datasetLink_->setFlat(true);
    datasetLink_->setFocusPolicy(Qt::NoFocus);
    datasetLink_->setCursor(Qt::PointingHandCursor);
    datasetLink_->setToolTip(QString::fromUtf8(kTeachingDatasetAddress));
    datasetLink_->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 0; }"));
    connect(datasetLink_, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromUtf8(kTeachingDatasetAddress))); });
    row->addWidget(datasetLink_);
    toolLabel_ = new QLabel(statusLine_);
    toolLabel_->setTextFormat(Qt::PlainText);
    row->addWidget(toolLabel_);
}

void DICOMBrowser::refresh() {
    const bool toolbar = workspace_->showToolbar();
    toolbar_->setVisible(toolbar);
    busyBar_->setVisible(workspace_->busy());
    progress_->setValue(static_cast<int>(std::clamp(workspace_->progress(), 0.0, 1.0) * 1000.0 + 0.5));
    errorBanner_->setVisible(workspace_->error().has_value());
    errorText_->setText(workspace_->error().value_or(QString()));
    // The grid stays alive under the lightbox and while no study is open.
    panels_->setVisible(!workspace_->series().empty() && workspace_->lightbox() == 0);
    emptyState_->setVisible(workspace_->series().empty());
    findingsBar_->setVisible(DICOMFindingsBar::wanted(*workspace_));
    seriesSidebar_->setVisible(workspace_->showSeries() && !workspace_->series().empty());
    statusLine_->setVisible(toolbar);
    refreshStatus();
}

QString DICOMBrowser::statusText() const { return hovered_ ? *hovered_ : workspace_->status(); }

void DICOMBrowser::refreshStatus() {
    busyStatus_->setText(workspace_->status());
    const QString status = statusText();
    statusLabel_->setToolTip(plainToolTip(status));
    statusLabel_->setText(
        statusLabel_->fontMetrics().elidedText(status, Qt::ElideRight, std::max(statusLabel_->width(), 0)));
    const auto selected = workspace_->selected();
    datasetLink_->setVisible(selected && isSpiderLesson(selected->first()));
    toolLabel_->setText(QStringLiteral("ЛКМ · ") + rawValue(workspace_->tool()));
}

void DICOMBrowser::setHovered(std::optional<QString> text) {
    if (hovered_ == text) return;
    hovered_ = std::move(text);
    refreshStatus();
}

void DICOMBrowser::showStudyList() {
    if (studyList_) {
        studyList_->raise();
        return;
    }
    studyList_ = new DICOMStudyList(workspace_, this);
    studyList_->setAttribute(Qt::WA_DeleteOnClose);
    studyList_->open();
}

void DICOMBrowser::exitViewer() {
    workspace_->stopCine();
    if (hooks_.leave) hooks_.leave();
}

QWidget* DICOMBrowser::fieldScreen() const { return field_->fieldScreen(); }

DICOMHelp* DICOMBrowser::helpSheet() const { return help_; }
DICOMTagsView* DICOMBrowser::tagsSheet() const { return tags_; }
DICOMWindowEditor* DICOMBrowser::windowEditor() const { return windowEditor_; }

void DICOMBrowser::presentHelp() {
    if (help_) return;
    help_ = new DICOMHelp(this);
    help_->setAttribute(Qt::WA_DeleteOnClose);
    help_->open();
}

void DICOMBrowser::presentWindowEditor() {
    if (windowEditor_) return;
    windowEditor_ = new DICOMWindowEditor(workspace_, this);
    windowEditor_->setAttribute(Qt::WA_DeleteOnClose);
    windowEditor_->open();
}

void DICOMBrowser::toggleFullScreen() { platform::toggleFullScreen(window()); }

void DICOMBrowser::presentTags() {
    if (!workspace_->showTags() || tags_) return;
    const auto frame = workspace_->pane(workspace_->activePanel())->frame();
    if (!frame) {
        // Nothing to list: the request is dropped rather than showing an empty sheet.
        workspace_->setShowTags(false);
        return;
    }
    tags_ = new DICOMTagsView(frame->document, this);
    tags_->setAttribute(Qt::WA_DeleteOnClose);
    connect(tags_, &QDialog::finished, this, [this] { workspace_->setShowTags(false); });
    tags_->open();
}

void DICOMBrowser::exportPNG() {
    auto png = encodeActivePNG(*workspace_);
    if (!png) return;
    png_ = std::move(*png);
    exporting_ = true;
    presentPNGSaveDialog(this, *workspace_, png_, [self = QPointer<DICOMBrowser>(this)] {
        if (!self) return;
        self->png_.clear();
        self->exporting_ = false;
    });
}

void DICOMBrowser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from being minimised does not bring the screen into view anew.
    if (event->spontaneous()) return;
    QTimer::singleShot(0, this, [this] {
        if (hooks_.appeared) hooks_.appeared();
    });
}

void DICOMBrowser::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    workspace_->stopCine();
    workspace_->closeField();
}

bool DICOMBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusLabel_ && event->type() == QEvent::Resize) refreshStatus();
    if (watched == statusLine_ && event->type() == QEvent::Resize)
        if (auto* divider = statusLine_->findChild<QWidget*>(QStringLiteral("statusDivider")))
            divider->setGeometry(0, 0, statusLine_->width(), 1);
    return QWidget::eventFilter(watched, event);
}

}  // namespace varnholt
