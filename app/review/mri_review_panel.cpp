/*
 * Shows the host's items as pickers, action buttons, one decision editor and a summary, all
 * redrawn from the review session. Every redraw runs through refresh, which the constructor,
 * setItems and the session's two signals trigger; it asks current for the item to show and hands
 * that to the pickers and the editor. A user's pick goes the other way, through focus to the
 * host's action, and shows here once the session's selection changes. Edits reach the session
 * through the binding made in showEditor.
 */
#include "review/mri_review_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "reconstruction/spider_credit.h"
#include "review/mri_decision_style.h"
#include "review/mri_review_editor.h"
#include "theme/eliding_combo_box.h"
#include "review/mri_review_summary.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/mri_review_session.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 10;
constexpr int kPickerSpacing = 4;

const QString kDatasetNotice = QStringLiteral(
    "SPIDER 29 · оценки авторов и решения врача общие для T1 и T2. Номер снизу не определяет уровень. "
    "В 3D выделяется весь диск. Границы изменений не размечены.");
const QString kExternalNotice =
    QStringLiteral("Номер внешней метки не указывает на диагноз. Для гипотезы нужен контур врача.");
const QString kNoGradingsNotice = QStringLiteral(
    "Для этой серии нет проверенных оценок. Автоматический диагноз недоступен. Гипотезу можно указать у "
    "контура врача.");
const QString kTrainingNotice =
    QStringLiteral("Учебный разбор. Данные хранятся до закрытия исследования. Не вводите личные данные.");
const QString kContourHint = QStringLiteral("Замкните контур двойным щелчком. Затем выберите его в меню «Находки».");

// Returns null for a contour, so the result doubles as the test for the kind of item. The pointer
// leads into the argument, which must outlive it.
const SPIDERObservation* gradingOf(const MRIReviewItem& item) { return std::get_if<SPIDERObservation>(&item.source); }

/// The title above its picker.
QVBoxLayout* pickerColumn(const QString& title, QComboBox* picker, QWidget* parent) {
    auto* column = new QVBoxLayout;
    column->setSpacing(kPickerSpacing);
    column->addWidget(makeLabel(title, themeFont(TextStyle::subheadline), CorvasseTheme::text(), parent));
    column->addWidget(picker);
    return column;
}

}  // namespace

MRIReviewPanel::MRIReviewPanel(MRIReviewSession& session, MRIReviewPanelActions actions, QWidget* parent)
    : QWidget(parent), session_(session), actions_(std::move(actions)) {
    const QFont caption = themeFont(TextStyle::caption);
    // Child widgets without a font of their own inherit this one.
    setFont(caption);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);

    title_ = new SymbolLabel(QStringLiteral("checklist"), QStringLiteral("Проверка гипотез"),
                             themeFont(TextStyle::headline), CorvasseTheme::text(), this);
    column->addWidget(title_);
    sourceNotice_ = makeWrappedLabel(QString(), caption, CorvasseTheme::text(), this);
    column->addWidget(sourceNotice_);
    // The address on a line of its own: the column is too narrow for the whole credit,
    // and the address is not to break within.
    attribution_ = makeWrappedLabel(QString::fromUtf8(kTeachingDatasetCitation) + QStringLiteral(" · CC BY 4.0\n") +
                                        QString::fromUtf8(kTeachingDatasetAddress),
                                    themeFont(TextStyle::caption2), CorvasseTheme::muted(), this);
    // Lets the user select and copy the credit and its address.
    attribution_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(attribution_);
    trainingNotice_ = makeWrappedLabel(kTrainingNotice, caption, CorvasseTheme::muted(), this);
    column->addWidget(trainingNotice_);

    // Parent of everything that needs a current item, so that refresh can hide all of it with one
    // call when there is none.
    currentSection_ = new QWidget(this);
    auto* current = new QVBoxLayout(currentSection_);
    current->setContentsMargins(0, 0, 0, 0);
    current->setSpacing(kSpacing);
    current->addWidget(makeDivider(CorvasseTheme::line(), currentSection_));

    regionPicker_ = new ElidingComboBox(QStringLiteral("Область"), currentSection_);
    connect(regionPicker_, &QComboBox::activated, this,
            [this](int index) { chooseRegion(regionPicker_->itemData(index).toString()); });
    current->addLayout(pickerColumn(QStringLiteral("Область"), regionPicker_, currentSection_));

    gradingGroup_ = new QWidget(currentSection_);
    auto* grading = new QVBoxLayout(gradingGroup_);
    grading->setContentsMargins(0, 0, 0, 0);
    grading->setSpacing(kPickerSpacing);
    gradingPicker_ = new ElidingComboBox(QStringLiteral("Признак"), gradingGroup_);
    connect(gradingPicker_, &QComboBox::activated, this, [this](int index) { chooseGrading(index); });
    grading->addLayout(pickerColumn(QStringLiteral("Признак"), gradingPicker_, gradingGroup_));
    gradingLine_ =
        makeWrappedLabel(QString(), themeMonospacedFont(TextStyle::caption), CorvasseTheme::muted(), gradingGroup_);
    grading->addWidget(gradingLine_);
    current->addWidget(gradingGroup_);

    buttonRow_ = new QWidget(currentSection_);
    auto* buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    field_ = makeSmallButton(QStringLiteral("3D"), QStringLiteral("cube"), buttonRow_);
    connect(field_, &QAbstractButton::clicked, this, [this] {
        // The this-> is needed: inside the constructor the local layout named current hides the
        // method.
        if (const auto item = this->current()) focus(*item);
    });
    buttons->addWidget(field_);
    slices_ = makeSmallButton(QStringLiteral("Срезы"), QStringLiteral("square.split.2x1"), buttonRow_);
    connect(slices_, &QAbstractButton::clicked, this, [this] {
        const auto item = this->current();
        // The item is looked up at the click, not when the button was made, so the action gets
        // whatever is current by then. An absent item or an empty action ends the click without
        // effect.
        if (!item || !actions_.outline) return;
        // The label is optional. Refresh hides the button when there is none, and this check
        // guards the dereference below.
        if (const SPIDERObservation* disc = gradingOf(*item); disc && disc->label())
            actions_.outline(*disc->label(), *item);
    });
    buttons->addWidget(slices_);
    mpr_ = makeSmallButton(QStringLiteral("MPR"), QStringLiteral("scope"), buttonRow_);
    connect(mpr_, &QAbstractButton::clicked, this, [this] {
        if (const auto item = this->current(); item && actions_.mpr) actions_.mpr(*item);
    });
    buttons->addWidget(mpr_);
    buttons->addStretch(1);
    current->addWidget(buttonRow_);

    // A layout of its own holds the editor's place between the buttons and the divider, since the
    // editor is replaced whenever another item is shown.
    editorSlot_ = new QVBoxLayout;
    editorSlot_->setContentsMargins(0, 0, 0, 0);
    current->addLayout(editorSlot_);
    current->addWidget(makeDivider(CorvasseTheme::line(), currentSection_));
    summary_ = new MRIReviewSummary([this](const MRIReviewItem& item) { focus(item); }, currentSection_);
    current->addWidget(summary_);
    column->addWidget(currentSection_);

    contour_ = makeSmallButton(QStringLiteral("Разметить на снимке"), QStringLiteral("pencil.and.outline"), this);
    connect(contour_, &QAbstractButton::clicked, this, [this] {
        if (actions_.startContour) actions_.startContour();
    });
    column->addWidget(contour_, 0, Qt::AlignLeft);
    contourHint_ = makeWrappedLabel(kContourHint, caption, CorvasseTheme::muted(), this);
    column->addWidget(contourHint_);
    column->addStretch(1);

    // With this panel as receiver, Qt drops both connections when the panel is destroyed.
    connect(&session_, &MRIReviewSession::selectedChanged, this, &MRIReviewPanel::refresh);
    connect(&session_, &MRIReviewSession::recordsChanged, this, &MRIReviewPanel::refresh);
    // Has to follow the creation of the widgets, because most of the pointers have no initial
    // value. items_ is still empty, so until setItems is called the current section is hidden and
    // the notice about missing gradings is shown.
    refresh();
}

void MRIReviewPanel::setItems(std::vector<MRIReviewItem> items, bool external) {
    // The same items again change nothing, so an editor the doctor types in keeps its text.
    if (items == items_ && external == external_) return;
    // Both members are set before refresh, because showNotice reads the items and the external
    // flag together.
    items_ = std::move(items);
    external_ = external;
    refresh();
}

std::optional<MRIReviewItem> MRIReviewPanel::current() const {
    // Also guards the front() below, which is undefined on an empty vector.
    if (items_.empty()) return std::nullopt;
    // The session may hold no selection, or an id that is not among these items. With items A and
    // B and C selected, the search fails and A is shown; the session's selection is left as it is.
    if (const auto& selected = session_.selected()) {
        const auto match = std::find_if(items_.begin(), items_.end(),
                                        [&](const MRIReviewItem& item) { return item.id() == *selected; });
        if (match != items_.end()) return *match;
    }
    return items_.front();
}

void MRIReviewPanel::refresh() {
    // Runs before the early return, because the notice is shown without items too.
    showNotice();
    const std::optional<MRIReviewItem> item = current();
    currentSection_->setVisible(item.has_value());
    if (!item) {
        // The editor is hidden at once but deleted later, since this may run inside a write that
        // the editor itself started. Clearing the pointer keeps editor() and the next showEditor
        // away from it.
        if (editor_) {
            editor_->hide();
            editor_->deleteLater();
            editor_ = nullptr;
        }
        return;
    }
    showPickers(*item);
    // Points into the local item, so it is valid until the end of this method.
    const SPIDERObservation* disc = gradingOf(*item);
    buttonRow_->setVisible(bool(actions_.mpr));
    // Three conditions must hold: the item is a grading, the host offers the label check, and the
    // grading has a mask label.
    slices_->setVisible(disc && actions_.outline && disc->label());
    showEditor(*item);
    summary_->showDecisions(items_, session_);
}

void MRIReviewPanel::showNotice() {
    // One grading is enough: in a mixed list the dataset notice wins and external_ is not
    // consulted. An empty list counts as ungraded.
    const bool graded =
        std::any_of(items_.begin(), items_.end(), [](const MRIReviewItem& item) { return gradingOf(item) != nullptr; });
    attribution_->setVisible(graded);
    if (graded) {
        sourceNotice_->setText(kDatasetNotice);
        setForeground(sourceNotice_, CorvasseTheme::text());
    } else {
        sourceNotice_->setText(external_ ? kExternalNotice : kNoGradingsNotice);
        setForeground(sourceNotice_, CorvasseTheme::orange());
    }
}

void MRIReviewPanel::showPickers(const MRIReviewItem& current) {
    // Entries are rebuilt on every change: only a user's choice emits `activated`, and
    // the grading icons follow the records.
    regionPicker_->clear();
    // The search drops repeats and keeps the order of first appearance: items in regions A, A, B,
    // A give the entries A, B.
    std::vector<QString> regions;
    for (const MRIReviewItem& item : items_) {
        const QString region = item.region();
        if (std::find(regions.begin(), regions.end(), region) != regions.end()) continue;
        regions.push_back(region);
        // The region is stored as data besides the text: the activated handler and findData below
        // both read it from there.
        regionPicker_->addItem(region, region);
    }
    regionPicker_->setCurrentIndex(regionPicker_->findData(current.region()));

    const SPIDERObservation* disc = gradingOf(current);
    gradingGroup_->setVisible(disc != nullptr);
    gradingPicker_->clear();
    // Cleared along with the picker and before the return for contours, so that chooseGrading
    // cannot reach items of an earlier disc.
    gradings_.clear();
    if (!disc) return;
    const QString region = current.region();
    // The icon is a square as high as the picker's text; the device pixel ratio passed with it
    // keeps it sharp on dense screens.
    const int side = gradingPicker_->fontMetrics().height();
    for (const MRIReviewItem& item : items_) {
        const SPIDERObservation* grading = gradingOf(item);
        if (!grading || item.region() != region) continue;
        const MRIDecisionStyle style = decisionStyle(session_.record(item.id()).decision);
        const QIcon icon(symbolPixmap(style.symbol, QSize(side, side), style.colour, devicePixelRatioF()));
        gradingPicker_->addItem(icon, QString::fromStdString(grading->title));
        // Before the push_back, the size of gradings_ equals the row just added: for the third
        // match it is 2, and the new entry is row 2.
        if (item.id() == current.id()) gradingPicker_->setCurrentIndex(int(gradings_.size()));
        // Must follow each addItem one to one, because chooseGrading uses the picker's row as an
        // index into this list.
        gradings_.push_back(item);
    }
    gradingLine_->setText(
        QStringLiteral("IVD %1 · %2 = %3").arg(disc->disc).arg(QString::fromStdString(disc->field)).arg(disc->value));
}

void MRIReviewPanel::showEditor(const MRIReviewItem& current) {
    // A new editor for every other item, so that its correction mode starts afresh; the
    // editor of the same item only shows the record anew, keeping the field being typed
    // in, its focus and its cursor. An item of the same id that reads otherwise (a contour
    // renumbered) gets a new editor too, so that the editor never shows a stale item.
    if (editor_ && editor_->item() == current) {
        editor_->refresh();
        return;
    }
    // Deletion waits for the event loop, as the old editor may still be on the call stack. Hiding
    // it keeps two editors from showing at once until then.
    if (editor_) {
        editor_->hide();
        editor_->deleteLater();
    }
    // The binding captures this id by value and the session by reference, but not the panel. An
    // old editor awaiting deletion therefore still reads and writes its own item's record, even
    // though another item has become current.
    const MRIReviewItemID id = current.id();
    MRIReviewSession& session = session_;
    MRIReviewBinding<MRIReviewRecord> record{
        [&session, id] { return session.record(id); },
        [&session, id](MRIReviewRecord value) { session.setRecord(id, value); },
    };
    editor_ = new MRIReviewEditor(current, std::move(record), currentSection_);
    editorSlot_->addWidget(editor_);
}

void MRIReviewPanel::chooseRegion(const QString& region) {
    // QComboBox emits `activated` for the entry already shown too: picking it again keeps
    // the current item rather than jumping to the region's first one.
    if (const auto shown = current(); shown && shown->region() == region) return;
    // A region stands for several items when a disc has several gradings; the first in the host's
    // order is taken.
    const auto first =
        std::find_if(items_.begin(), items_.end(), [&](const MRIReviewItem& item) { return item.region() == region; });
    if (first != items_.end()) focus(*first);
}

void MRIReviewPanel::chooseGrading(int index) {
    // The index counts rows of the grading picker, not of items_. The check turns away -1, Qt's
    // value for no entry, and any row beyond the list.
    if (index >= 0 && index < int(gradings_.size())) focus(gradings_[size_t(index)]);
}

void MRIReviewPanel::focus(MRIReviewItem item) const {
    // A copy: the host may hand the panel new items while it focuses this one.
    if (actions_.focus) actions_.focus(item);
}

}  // namespace varnholt
