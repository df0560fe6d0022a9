/*
 * Builds a bar of three groups, for synchronisation, findings and the lesson, and keeps them in
 * step with the workspace. Clicks only call the workspace; its change signals then run refresh(),
 * which rereads everything and sets texts, colours and visibility, so no button updates the bar
 * itself. The findings menu takes another path: buildMenu() fills it anew just before it opens.
 * Group membership and source slices are looked up in the workspace by finding id.
 */
#include "dicom_screen/dicom_findings_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

const QColor kYellow(255, 204, 0);
constexpr int kFontSize = 12;

// Returns the box and hands its layout back through `row`. Callers add widgets to the layout and
// later show or hide the box as a whole.
QWidget* group(QWidget* parent, QHBoxLayout*& row) {
    auto* box = new QWidget(parent);
    row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    return box;
}

CorvasseButton* smallButton(const QString& title, const QString& symbol, QWidget* parent) {
    auto* button = new CorvasseButton(title, symbol, parent);
    button->setControlSize(ControlSize::small);
    // A click leaves the keyboard focus where it was, so keys keep going to the widget that had
    // them.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QAction* addItem(QMenu* menu, const QString& symbol, const QString& title) {
    return menu->addAction(symbolIcon(symbol), title);
}

// A disabled action serves as a line of plain text that cannot be chosen.
void addNote(QMenu* menu, const QString& text) { menu->addAction(text)->setEnabled(false); }

}  // namespace

// Slice and position count from 0 and are shown from 1. A grouped finding at position 0 on source
// slice 11 with an area of 84.26 reads "✓ Срез 12 · № 1 · 84,3 мм²" in a locale with a decimal
// comma. Without a source slice, "MPR" takes the place of the slice number.
QString findingTitle(const MRIFinding& finding, int position, bool grouped, std::optional<int> sourceSlice,
                     const QLocale& locale) {
    QString title = grouped ? QStringLiteral("✓ ") : QString();
    title += sourceSlice ? QStringLiteral("Срез ") + QString::number(*sourceSlice + 1) : QStringLiteral("MPR");
    title += QStringLiteral(" · № ") + QString::number(position + 1);
    title += QStringLiteral(" · ") + locale.toString(finding.area, 'f', 1) + QStringLiteral(" мм²");
    return title;
}

DICOMFindingsBar::DICOMFindingsBar(DICOMWorkspace* workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    setBackground(this, CorvasseTheme::pine());
    setForeground(this, CorvasseTheme::text());
    setFixedHeight(kHeight);
    setFont(themeFontOfSize(kFontSize, QFont::Normal));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(10);

    QHBoxLayout* syncRow = nullptr;
    syncGroup_ = group(this, syncRow);
    sync_ = smallButton(QStringLiteral("Синхронизировать"), QStringLiteral("link"), syncGroup_);
    separate_ = smallButton(QStringLiteral("По отдельности"), QStringLiteral("link.badge.plus"), syncGroup_);
    linkStatus_ = makeLabel(QString(), font(), CorvasseTheme::orange(), syncGroup_);
    syncRow->addWidget(sync_);
    syncRow->addWidget(separate_);
    syncRow->addWidget(linkStatus_);
    row->addWidget(syncGroup_);
    row->addStretch(1);

    QHBoxLayout* findingsRow = nullptr;
    findingsGroup_ = group(this, findingsRow);
    findings_ = smallButton(QString(), QStringLiteral("scope"), findingsGroup_);
    findings_->setToolTip(QStringLiteral("Контуры врача · без автоматического диагноза"));
    findings_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    menu_ = new QMenu(findings_);
    // Rebuilding at each opening lets the entries follow state that refresh() does not watch, such
    // as the projection.
    connect(menu_, &QMenu::aboutToShow, this, [this] { buildMenu(menu_); });
    findings_->setMenu(menu_);
    field_ = smallButton(QString(), QStringLiteral("cube"), findingsGroup_);
    findingsRow->addWidget(findings_);
    findingsRow->addWidget(field_);
    row->addWidget(findingsGroup_);

    QHBoxLayout* lessonRow = nullptr;
    lessonGroup_ = group(this, lessonRow);
    lessonText_ = makeLabel(QString(), font(), CorvasseTheme::text(), lessonGroup_);
    lessonButton_ = smallButton(QString(), QStringLiteral("square.stack.3d.up"), lessonGroup_);
    lessonRow->addWidget(lessonText_);
    lessonRow->addWidget(lessonButton_);
    row->addWidget(lessonGroup_);

    connect(sync_, &QPushButton::clicked, workspace_, [this] { workspace_->enableSync(true); });
    connect(separate_, &QPushButton::clicked, workspace_, [this] { workspace_->enableSync(false); });
    // A group of at least two contours goes first; otherwise the last active finding is opened.
    // With one grouped contour and three active findings, the third is shown. With neither, the
    // click does nothing, and refresh() hides the button in that case.
    connect(field_, &QPushButton::clicked, workspace_, [this] {
        const auto active = workspace_->activeFindings();
        if (workspace_->groupedFindings().size() >= 2)
            workspace_->openField(false, std::nullopt, false, true, false);
        else if (!active.empty())
            workspace_->openField(false, active.back(), false, false, false);
    });
    connect(lessonButton_, &QPushButton::clicked, workspace_,
            [this] { workspace_->setFullFramesOnly(!workspace_->fullFramesOnly()); });

    // The list deduces one pointer type for all its entries, so a signal with other parameters
    // needs its own connect. Whatever refresh() reads should have its change signal here, or the
    // bar shows old values.
    for (auto signal :
         {&DICOMWorkspace::modeChanged, &DICOMWorkspace::synchronizeChanged, &DICOMWorkspace::linkedCountChanged,
          &DICOMWorkspace::panesChanged, &DICOMWorkspace::activePanelChanged, &DICOMWorkspace::demoEdgesChanged,
          &DICOMWorkspace::fullFramesOnlyChanged, &DICOMWorkspace::findingsChanged, &DICOMWorkspace::groupedIDsChanged,
          &DICOMWorkspace::sourceSlicesChanged, &DICOMWorkspace::activePaneDisplayChanged,
          &DICOMWorkspace::seriesChanged})
        connect(workspace_, signal, this, &DICOMFindingsBar::refresh);
    refresh();
}

// The earlier menu is deleted before the new one joins the sync group, so pass a different widget,
// or null to have none. Adding it to the layout makes the group its parent, and refresh() then
// sets its visibility for the current mode.
void DICOMFindingsBar::setAtlasPairsMenu(QWidget* menu) {
    delete atlasMenu_;
    atlasMenu_ = menu;
    if (menu) static_cast<QHBoxLayout*>(syncGroup_->layout())->addWidget(menu);
    refresh();
}

// In volume mode the bar is wanted only for the sake of the lesson group, since refresh() hides
// the other two groups there.
bool DICOMFindingsBar::wanted(const DICOMWorkspace& workspace) {
    return workspace.showToolbar() && !workspace.series().empty() &&
           (workspace.mode() != DICOMViewMode::volume || workspace.demoEdges());
}

// False as well when the active pane has no frame, so the menu then leaves out the MR entries.
bool DICOMFindingsBar::onMRFrame() const {
    const auto frame = workspace_->pane(workspace_->activePanel())->frame();
    return frame && frame->document->modality() == "MR";
}

// Fills the menu without opening it. Opening it builds the entries again, so action pointers taken
// from this call must not be kept past that.
QMenu* DICOMFindingsBar::findingsMenu() {
    buildMenu(menu_);
    return menu_;
}

void DICOMFindingsBar::buildMenu(QMenu* menu) {
    menu->clear();
    const std::vector<MRIFinding> active = workspace_->activeFindings();
    const std::size_t grouped = workspace_->groupedFindings().size();
    const bool mr = onMRFrame();

    QAction* contour = addItem(menu, QStringLiteral("point.bottomleft.forward.to.point.topright.scurvepath"),
                               QStringLiteral("Контур находки"));
    // In MPR mode a contour can be started only in the slice projection; the other modes set no
    // such limit.
    contour->setEnabled(workspace_->mode() != DICOMViewMode::mpr || workspace_->projection() == DICOMProjection::slice);
    connect(contour, &QAction::triggered, workspace_, [this] { workspace_->assign(DICOMMouseTool::finding, 0); });
    if (mr) {
        QAction* hypotheses = addItem(menu, QStringLiteral("checklist"), QStringLiteral("Проверить гипотезы"));
        connect(hypotheses, &QAction::triggered, workspace_,
                [this] { workspace_->openField(false, std::nullopt, false, false, true); });
        // The title always gives the present count, but the entry needs two contours. With one
        // grouped contour it reads "1 контуров" and is disabled, while the entry that clears the
        // choice is already enabled.
        QAction* lesion =
            addItem(menu, QStringLiteral("square.stack.3d.up"),
                    QStringLiteral("Собрать один очаг · ") + QString::number(grouped) + QStringLiteral(" контуров"));
        lesion->setEnabled(grouped >= 2);
        connect(lesion, &QAction::triggered, workspace_,
                [this] { workspace_->openField(false, std::nullopt, false, true, false); });
        QAction* clear = addItem(menu, QStringLiteral("xmark.circle"), QStringLiteral("Снять выбор"));
        clear->setEnabled(grouped >= 1);
        connect(clear, &QAction::triggered, workspace_, [this] { workspace_->clearGroup(); });
        addNote(menu, QStringLiteral("Отметьте один очаг на соседних исходных срезах"));
    }
    const auto& groupedIDs = workspace_->groupedIDs();
    const auto& slices = workspace_->sourceSlices();
    for (std::size_t i = 0; i < active.size(); ++i) {
        const MRIFinding& finding = active[i];
        const bool inGroup = groupedIDs.count(finding.id) > 0;
        const auto slice = slices.find(finding.id);
        // A finding with no recorded source slice gets no value here; it is titled "MPR" and is
        // not offered for grouping.
        const std::optional<int> sourceSlice = slice == slices.end() ? std::nullopt : std::optional<int>(slice->second);
        QMenu* sub = menu->addMenu(findingTitle(finding, int(i), inGroup, sourceSlice));
        if (sourceSlice && mr) {
            QAction* include = inGroup
                                   ? addItem(sub, QStringLiteral("minus.circle"), QStringLiteral("Исключить из очага"))
                                   : addItem(sub, QStringLiteral("plus.circle"), QStringLiteral("Включить в очаг"));
            // The finding is captured by value because `active` is a local copy that is gone by
            // the time the entry is chosen. `inGroup` keeps the state at building time, so the
            // action does what its caption says.
            connect(include, &QAction::triggered, workspace_,
                    [this, finding, inGroup] { workspace_->group(finding, !inGroup); });
        }
        connect(addItem(sub, QStringLiteral("cube"), QStringLiteral("Показать в 3D")), &QAction::triggered, workspace_,
                [this, finding] { workspace_->openField(false, finding, false, false, false); });
        connect(addItem(sub, QStringLiteral("checklist"), QStringLiteral("Диагноз по контуру")), &QAction::triggered,
                workspace_, [this, finding] { workspace_->openField(false, finding, false, false, true); });
        QAction* remove = addItem(sub, QStringLiteral("trash"), QStringLiteral("Удалить"));
        connect(remove, &QAction::triggered, workspace_, [this, id = finding.id] { workspace_->removeFinding(id); });
    }
    menu->addSeparator();
    addNote(menu, QStringLiteral("Только в текущей серии до закрытия исследования"));
}

void DICOMFindingsBar::refresh() {
    const DICOMViewMode mode = workspace_->mode();
    const bool synchronised = workspace_->synchronize();
    const bool sync = mode == DICOMViewMode::compare || mode == DICOMViewMode::mpr;
    syncGroup_->setVisible(sync);
    sync_->setProminent(synchronised);
    separate_->setProminent(!synchronised);
    // The link status has a meaning only while compared panes are synchronised; in MPR mode the
    // group is visible without it.
    const bool linkShown = mode == DICOMViewMode::compare && synchronised;
    linkStatus_->setVisible(linkShown);
    if (linkShown) {
        const int linked = workspace_->linkedCount();
        // The text counts one more than linkedCount(): 2 linked with 4 panels reads "Связано · 3
        // из 4". Below 1 the label says that no coordinates match.
        linkStatus_->setText(linked < 1 ? QStringLiteral("Нет совпадения координат")
                                        : QStringLiteral("Связано · ") + QString::number(linked + 1) +
                                              QStringLiteral(" из ") + QString::number(workspace_->panelCount()));
        setForeground(linkStatus_, linked < 1 ? CorvasseTheme::orange() : kYellow);
    }
    // The menu sits inside the sync group, which is visible in compare mode too, so it needs its
    // own check.
    if (atlasMenu_) atlasMenu_->setVisible(mode == DICOMViewMode::mpr);

    findingsGroup_->setVisible(mode != DICOMViewMode::volume);
    const std::vector<MRIFinding> active = workspace_->activeFindings();
    findings_->setText(QStringLiteral("Находки · ") + QString::number(active.size()));
    // The same threshold as in the click handler of field_, so the caption names what the click
    // opens; keep the two equal.
    const bool lesion = workspace_->groupedFindings().size() >= 2;
    field_->setVisible(lesion || !active.empty());
    field_->setText(lesion ? QStringLiteral("Очаг в 3D") : QStringLiteral("Контур в 3D"));

    const bool lessonShown = workspace_->demoEdges();
    lessonGroup_->setVisible(lessonShown);
    const bool full = workspace_->fullFramesOnly();
    // The slice numbers in these texts are fixed wording for the lesson and are not computed from
    // the open series.
    lessonText_->setText(full ? QStringLiteral("SPIDER · полные срезы 3–24")
                              : QStringLiteral("SPIDER · все 26, включая краевые"));
    // The label tells the present state and the button the opposite one, which a click switches
    // to.
    lessonButton_->setText(full ? QStringLiteral("Показать краевые срезы") : QStringLiteral("Только полные срезы"));
}

}  // namespace varnholt
