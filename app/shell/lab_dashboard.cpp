/*
 * Builds the main window's frame once and then swaps a single screen inside it as the root model
 * changes. Model signals lead to handlers here: a section change updates the navigation memory and
 * pauses media, then showContent compares the wanted state with the shown one and, if they differ,
 * makes a new screen for replaceScreen to install. The screen stands either on the full-window
 * page or in the split view beside the sidebar. Buttons do not swap screens themselves; they write
 * to the model and its signals come back to these handlers.
 */
#include "shell/lab_dashboard.h"

#include "platform/preferences.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "lesson_views/cell_atlas_view.h"
#include "platform/window_phase.h"
#include "practice/operative_view.h"
#include "practice/practice_view.h"
#include "practice/instruments_view.h"
#include "practice/review_view.h"
#include "shell/assistant_binding.h"
#include "shell/atlas_screen_binding.h"
#include "shell/cabinet_screen_binding.h"
#include "shell/case_screen_binding.h"
#include "shell/course_binding.h"
#include "shell/dicom_browser_binding.h"
#include "shell/lab_model.h"
#include "shell/lantrel_services_binding.h"
#include "shell/nifti_view.h"
#include "shell/practice_binding.h"
#include "shell/section_placeholder.h"
#include "shell/section_sidebar.h"
#include "shell/video_binding.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/elided_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/wrapping_row_layout.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

/// The gap between the header's titles and its buttons once they stand on separate lines.
constexpr int kHeaderLineSpacing = 12;

/// The brand badge of the header: monospaced mint text on a faint mint capsule.
class CapsuleBadge final : public QLabel {
public:
    CapsuleBadge(const QString& text, QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(themeMonospacedFont(TextStyle::caption));
        setForeground(this, CorvasseTheme::mint());
        setContentsMargins(10, 10, 10, 10);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // The inner block ends this painter before QLabel::paintEvent starts its own; two
            // painters cannot be active on one widget at the same time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing, true);
            QColor ground = CorvasseTheme::mint();
            ground.setAlphaF(0.1f);
            QPainterPath capsule;
            const QRectF area(rect());
            // A radius of half the height makes the ends full half circles: a badge 36 pixels high
            // gets a radius of 18.
            capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
            painter.fillPath(capsule, ground);
        }
        QLabel::paintEvent(event);
    }
};

}  // namespace

LabDashboard::LabDashboard(LabModel* model, QWidget* parent)
    : LabDashboard(model, platform::userPreferences(), parent) {}

LabDashboard::LabDashboard(LabModel* model, std::unique_ptr<QSettings> preferences, QWidget* parent)
    : QWidget(parent),
      model_(model),
      preferences_(std::move(preferences)),
      section_(model->section()),
      lessonModules_(cellAtlasFactory(model->resources())) {
    // Read once, at construction. With this argument the practice section shows the simulator
    // whatever handsOn says (simulatorShown).
    developerGeometry_ = QCoreApplication::arguments().contains(QStringLiteral("--developer-geometry"));
    setBackground(this, CorvasseTheme::base());

    pages_ = new QStackedLayout(this);
    fullPage_ = new QWidget(this);
    fullHolder_ = new QVBoxLayout(fullPage_);
    fullHolder_->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(fullPage_);
    // buildSplitView also sets sidebar_, the header's labels and buttons and the error label. The
    // connections and the first showContent below use them, so it has to run before both.
    pages_->addWidget(buildSplitView());

    connect(model_, &LabModel::sectionChanged, this, &LabDashboard::onSectionChanged);
    connect(model_, &LabModel::imagingFormatChanged, this, &LabDashboard::showContent);
    connect(model_, &LabModel::handsOnChanged, this, &LabDashboard::showContent);
    connect(model_, &LabModel::contentErrorChanged, this, &LabDashboard::refreshContentError);
    connect(model_, &LabModel::sourcesChanged, this, &LabDashboard::refreshHeader);
    windowPhase_ = new WindowPhase(this);
    connect(windowPhase_, &WindowPhase::changed, this, &LabDashboard::onPhaseChanged);
    connect(sidebar_, &SectionSidebar::offlineResearchChanged, this, &LabDashboard::offlineResearchChanged);
    // The role also decides how a lesson opens, so a lesson already on the screen is told of the
    // change. The cabinet's connection, the other source of the role, is connected to the same
    // slot below.
    connect(sidebar_, &SectionSidebar::offlineResearchChanged, this, &LabDashboard::refreshLessonResearch);
    // Another case card closes what the cabinet showed, with the DICOM study it opened.
    connect(model_->patients(), &PatientWorkspace::selectedIDChanged, this,
            [this] { model_->cabinet()->clearSelection(model_->cabinetViewer()); });
    connect(model_->cabinet(), &CabinetWorkspace::connectedChanged, this, &LabDashboard::refreshLessonResearch);
    // No signal announces the section the model starts with. shown_ is still empty and equals no
    // state, so this call builds the first screen whatever the section is.
    showContent();
    refreshContentError();
}

LabDashboard::~LabDashboard() = default;

QWidget* LabDashboard::buildSplitView() {
    split_ = new QSplitter(Qt::Horizontal, this);
    // Keeps the user from dragging the handle until the sidebar or the detail column disappears.
    split_->setChildrenCollapsible(false);
    split_->setHandleWidth(1);
    sidebar_ = new SectionSidebar(model_, preferences_.get(), split_);
    split_->addWidget(sidebar_);

    auto* detail = new QWidget(split_);
    setBackground(detail, CorvasseTheme::base());
    auto* column = new QVBoxLayout(detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(makeDivider(CorvasseTheme::line(), detail));
    contentError_ = makeLabel(QString(), themeFont(TextStyle::body), CorvasseTheme::orange(), detail);
    contentError_->setWordWrap(true);
    contentError_->setContentsMargins(16, 8, 16, 8);
    column->addWidget(contentError_);
    // Holds just the current section's screen. The header and the error label stay above it when
    // the screen is swapped, and its stretch of 1 gives it the height they leave.
    screenHolder_ = new QVBoxLayout;
    screenHolder_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(screenHolder_, 1);
    split_->addWidget(detail);
    // Extra width goes to the detail column: when the window grows by 200 pixels, the sidebar
    // keeps its width and the column takes the 200, within the widgets' size limits.
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    return split_;
}

QWidget* LabDashboard::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("sectionHeader"));
    setBackground(header, CorvasseTheme::pine());
    // Where the window is too narrow for one line, the buttons move under the titles and
    // the titles are cut with an ellipsis, so that every button stays on the screen.
    auto* row = new WrappingRowLayout(header, kHeaderLineSpacing);
    row->setContentsMargins(24, 17, 24, 17);

    auto* titles = new QWidget(header);
    auto* stack = new QVBoxLayout(titles);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    title_ = new ElidedLabel(themeFont(TextStyle::title2, QFont::Bold), CorvasseTheme::text(), titles);
    subtitle_ = new ElidedLabel(themeFont(TextStyle::caption), CorvasseTheme::muted(), titles);
    title_->setObjectName(QStringLiteral("sectionTitle"));
    subtitle_->setObjectName(QStringLiteral("sectionSubtitle"));
    stack->addWidget(title_);
    stack->addWidget(subtitle_);
    row->addWidget(titles);

    simulatorButton_ = new CorvasseButton(QStringLiteral("Симулятор"), QStringLiteral("timer"), header);
    simulatorButton_->setToolTip(QStringLiteral("Показ и самостоятельная попытка на учебном поле L5–S1"));
    connect(simulatorButton_, &QAbstractButton::clicked, this,
            [this] { model_->setSection(LabSection::practiceLesson); });
    row->addWidget(simulatorButton_);
    // Made without a caption, since caption and symbol depend on handsOn; refreshHeader sets them
    // before the first showing.
    handsOnButton_ = new CorvasseButton(QString(), header);
    connect(handsOnButton_, &QAbstractButton::clicked, this, [this] { model_->setHandsOn(!model_->handsOn()); });
    row->addWidget(handsOnButton_);

    auto* references =
        new CorvasseButton(QStringLiteral("Рекомендации и видео"), QStringLiteral("book.closed"), header);
    connect(references, &QAbstractButton::clicked, this, [this] { setShowReferences(true); });
    row->addWidget(references);
    row->addWidget(new CapsuleBadge(QString::fromUtf8(kCorvasseBrandDisplayName), header));
    return header;
}

bool LabDashboard::offlineResearch() const {
    // Read from the settings at each call, so there is no second copy to keep in step. Until a
    // role has been stored the answer is false.
    return preferences_->value(QLatin1String(kOfflineResearchKey), false).toBool();
}

void LabDashboard::setShowReferences(bool show) {
    // This also ends a loop. Closing the sheet emits finished, whose handler calls this method
    // again with false; the flag is false by then, so the inner call returns and
    // showReferencesChanged is emitted once.
    if (showReferences_ == show) return;
    showReferences_ = show;
    if (show)
        presentReferences();
    else if (references_)
        references_->close();
    emit showReferencesChanged();
}

void LabDashboard::presentReferences() {
    // Dismissing the sheet in any way clears the flag.
    references_ = makeEvidenceSheet(model_, this);
    references_->setAttribute(Qt::WA_DeleteOnClose);
    connect(references_, &QDialog::finished, this, [this] {
        // Cleared before the call below, so that a sheet the user dismissed is not closed a second
        // time. The dialog deletes itself, and the pointer must not outlive it.
        references_ = nullptr;
        setShowReferences(false);
    });
    // open() returns at once, which is why the end of the sheet is handled in the finished handler
    // and not after this line.
    references_->open();
}

void LabDashboard::leaveLesson() { model_->setSection(memory_.fromLesson); }

bool LabDashboard::simulatorShown() const { return model_->handsOn() || developerGeometry_; }

void LabDashboard::onSectionChanged() {
    // The model already holds the new section when its signal arrives; section_ still has the one
    // being left, which the routing rules need.
    const LabSection old = section_;
    const LabSection next = model_->section();
    if (old == next) return;
    section_ = next;
    const SectionChange change = sectionChange(memory_, old, next);
    // Stored before showContent, because the DICOM screen is built with memory_.previousSection
    // and would otherwise get the value from before this change.
    memory_ = change.memory;
    if (change.pauseVideo) pauseVideo();
    if (change.pauseDicomPlayback) pauseDicomPlayback();
    // If this changes the format, imagingFormatChanged runs showContent inside the call, already
    // with the new section. The showContent below then finds the screen in place and only
    // refreshes the header.
    if (change.resetImagingFormat) model_->setImagingFormat(QStringLiteral("dicom"));
    showContent();
}

void LabDashboard::pauseDicomPlayback() { model_->dicom().pausePlayback(); }

void LabDashboard::pauseVideo() { model_->media()->pause(); }

void LabDashboard::onPhaseChanged() {
    // exchange stores the new phase and returns the one before it in a single step, so phase_ is
    // up to date even when the method returns early.
    const std::optional<ScenePhase> seen = std::exchange(phase_, windowPhase_->phase());
    // The phase is observed from the first showing of the window; its first value runs
    // no rule.
    if (!seen || !phase_) return;
    const ScenePhase next = *phase_;
    const PhaseChange change = phaseChange(next, model_->cabinet()->connected());
    if (change.pauseDicomPlayback) pauseDicomPlayback();
    if (change.pauseVideo) pauseVideo();
    if (change.endCabinetSession) model_->cabinet()->end(model_->cabinetViewer());
}

void LabDashboard::showContent() {
    const LabSection section = model_->section();
    // The simulator field is held at false outside the practice section. Switching handsOn while
    // the journal is shown therefore gives an equal state, and the screen is kept with whatever
    // the user has done in it.
    const Shown next{dashboardLayout(section, model_->imagingFormat()), section,
                     section == LabSection::practice && simulatorShown()};
    if (shown_ == next) {
        refreshHeader();
        return;
    }
    // Recorded before the screen is built: a signal raised while building may lead back here, and
    // it then finds an equal state instead of building a second screen.
    shown_ = next;
    switch (next.layout) {
        case DashboardLayout::dicomScreen:
            replaceScreen(
                makeDICOMBrowser(model_, memory_.previousSection, fullPage_, [this] { setShowReferences(true); }),
                fullHolder_);
            pages_->setCurrentWidget(fullPage_);
            break;
        case DashboardLayout::lessonModule:
            replaceScreen(makeLessonModule(section), fullHolder_);
            pages_->setCurrentWidget(fullPage_);
            break;
        case DashboardLayout::splitView:
            replaceScreen(makeSectionScreen(section), screenHolder_);
            pages_->setCurrentWidget(split_);
            break;
    }
    refreshHeader();
    // The early return above skips this, so the sidebar is refreshed from here only when a screen
    // was rebuilt.
    sidebar_->refresh();
}

// Both holders share the one screen_, so going from the split view to a full-window screen also
// empties the column. `screen` is built before this call, which means that the old and the new
// screen exist together for a moment.
void LabDashboard::replaceScreen(QWidget* screen, QVBoxLayout* holder) {
    if (screen_) {
        // The old screen may be the sender of the change (a back or exit button), so it
        // goes away once the event loop is back; hiding it now ends its playback.
        screen_->hide();
        // Losing its parent also takes the widget out of the layout that held it, whichever of the
        // two that was. From then on no parent would delete it, so deleteLater must follow.
        screen_->setParent(nullptr);
        screen_->deleteLater();
    }
    screen_ = screen;
    // The factories gave the screen the dashboard as parent; adding it to the layout moves it
    // under the page or column that the layout belongs to.
    holder->addWidget(screen, 1);
    screen->show();
}

void LabDashboard::refreshHeader() {
    const LabSection section = model_->section();
    title_->setFullText(rawValue(section));
    // The subtitle is given the number of sources, which is why sourcesChanged is connected to
    // this method.
    subtitle_->setFullText(sectionSubtitle(section, model_->sources().size()));
    const bool practice = section == LabSection::practice;
    simulatorButton_->setVisible(practice);
    handsOnButton_->setVisible(practice);
    // The caption names the other mode, not the current one: with handsOn set the button offers
    // the recordings, otherwise the targets.
    if (model_->handsOn()) {
        handsOnButton_->setText(QStringLiteral("Видеозаписи"));
        handsOnButton_->setSymbolName(QStringLiteral("film"));
    } else {
        handsOnButton_->setText(QStringLiteral("Мишени"));
        handsOnButton_->setSymbolName(QStringLiteral("hand.raised.fingers.spread"));
    }
    // The two captions differ in width, so the row has to measure the button again and may need to
    // move the buttons under the titles.
    handsOnButton_->updateGeometry();
}

void LabDashboard::refreshContentError() {
    const std::optional<QString> error = model_->contentError();
    // Without an error the label is hidden, and the column gives it no height.
    contentError_->setVisible(error.has_value());
    contentError_->setText(error ? QStringLiteral("Не загружен контент: ") + *error : QString());
}

QWidget* LabDashboard::makeSectionScreen(LabSection section) {
    // Imaging gets here only with a format other than "dicom"; with "dicom" showContent takes the
    // full-window branch.
    if (section == LabSection::imaging) {
        return new NiftiView(model_, this);
    }
    // Has to stand before the shared simulator branch below, which would otherwise take the
    // practice section even when the recordings are wanted.
    if (section == LabSection::practice && !simulatorShown()) return makeVideoWorkbenchScreen(model_, this);
    if (section == LabSection::library) return makeLibraryScreen(model_, this);
    if (section == LabSection::practice || section == LabSection::instruments || section == LabSection::review) {
        return makeSimulatorScreen(section);
    }
    if (section == LabSection::atlas) return makeAtlasScreen(model_, this);
    if (section == LabSection::course) return makeCourseScreen(model_, this);
    if (section == LabSection::presentations) return makePresentationScreen(model_, this);
    if (section == LabSection::assistant) return makeAssistantScreen(model_, this);
    if (section == LabSection::specialties) return makeSpecialtiesScreen(model_, this);
    if (section == LabSection::patients) return makePatientsScreen(model_, this);
    if (section == LabSection::cabinet) return makeCabinetScreen(model_, this);
    return makePlaceholder(rawValue(section), laterScreenNote(), this);
}

QWidget* LabDashboard::makeSimulatorScreen(LabSection section) {
    // The screens take this model in their constructors, so it is made first and without a parent;
    // the new screen becomes its owner at the end.
    auto* practice = new LabPracticeModel(model_);
    QWidget* screen = nullptr;
    if (section == LabSection::instruments) {
        screen = new InstrumentsView(practice, this);
    } else if (section == LabSection::review) {
        screen = new ReviewView(practice, this);
    } else {
        screen = new PracticeView(*practice, new OperativeView(*practice), this);
    }
    // The screen's model goes with it, after the screen's own children (they go in the
    // order they came).
    practice->setParent(screen);
    return screen;
}

bool LabDashboard::lessonResearch() const {
    // A connected account is a researcher when its tabs hold the projects.
    const std::vector<CabinetKind> tabs = model_->cabinet()->tabs();
    const bool cabinetListsProjects = std::find(tabs.begin(), tabs.end(), CabinetKind::projects) != tabs.end();
    // The namespace is spelled out because this method has the same name and hides the free
    // function, which takes the three facts and applies the rule.
    return varnholt::lessonResearch(model_->cabinet()->connected(), cabinetListsProjects, offlineResearch());
}

// `section` must be a lesson section, one for which lantrelTopic has a value. showContent keeps to
// this by calling here only for the lessonModule layout.
QWidget* LabDashboard::makeLessonModule(LabSection section) {
    // Each lesson section gets a module of its own: the dashboard makes a new one for
    // every section it shows.
    CellAtlasView* module = lessonModules_(
        *lantrelTopic(section), lessonResearch(), [this] { leaveLesson(); }, this);
    module->setAccessibleName(rawValue(section));
    return module;
}

void LabDashboard::refreshLessonResearch() {
    // On any other screen the cast gives null and nothing happens; the next lesson asks for the
    // role when it is made. A shown module is updated in place, so a change of role does not
    // rebuild it.
    if (auto* module = qobject_cast<CellAtlasView*>(screen_)) module->setResearch(lessonResearch());
}

}  // namespace varnholt
