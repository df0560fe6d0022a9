/*
 * Builds the two-column case screen and keeps its right side in step with the case store. Changes
 * of the records or of the selection arrive as store signals and run refreshCard, which hands the
 * selected card to the card view and the versions view or shows the invitation instead. Status
 * changes go straight to the status label. The column builders fill in the child pointers that the
 * connections and refreshCard use, so they have to run first.
 */
#include "case_screen/patient_workspace_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <optional>

#include "case_screen/case_card_view.h"
#include "case_screen/case_list.h"
#include "case_screen/case_screen_model.h"
#include "case_screen/new_case_form.h"
#include "case_screen/rehearsal_versions_view.h"
#include "cases/patient_workspace.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_theme.h"
#include "theme/page_scroll_area.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kMargin = 24;
constexpr int kColumnSpacing = 22;
constexpr int kLeftWidth = 320;
constexpr int kLeftSpacing = 15;
constexpr int kRightSpacing = 18;

}  // namespace

PatientWorkspaceView::PatientWorkspaceView(CaseScreenModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("patientWorkspaceView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    row->setSpacing(kColumnSpacing);
    left_ = makeLeftColumn();
    row->addWidget(left_);
    row->addWidget(makeVerticalDivider(CorvasseTheme::line(), this));
    right_ = makeRightColumn();
    // The stretch gives this column all the width left over by the fixed left one.
    row->addWidget(right_, 1);

    PatientWorkspace& store = model_.patients();
    connect(&store, &PatientWorkspace::recordsChanged, this, &PatientWorkspaceView::refreshCard);
    connect(&store, &PatientWorkspace::selectedIDChanged, this, &PatientWorkspaceView::refreshCard);
    connect(&store, &PatientWorkspace::statusChanged, this, [this] { status_->setText(model_.patients().status()); });
    // The versions view keeps its chosen version when the patient changes, so a press in the list
    // has to close the panel explicitly.
    connect(cases_, &CaseList::cardPressed, versions_, &RehearsalVersionsView::closePanel);
    // The signals report only later changes; a card already selected in the store needs this first
    // call.
    refreshCard();
}

QScrollArea* PatientWorkspaceView::makeLeftColumn() {
    QScrollArea* scroll = makePageScrollArea(this);
    scroll->setFixedWidth(kLeftWidth);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kLeftSpacing);
    form_ = new NewCaseFormView(model_, page);
    column->addWidget(form_);
    column->addWidget(makeDivider(CorvasseTheme::line(), page));
    cases_ = new CaseList(model_.patients(), page);
    column->addWidget(cases_);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

QScrollArea* PatientWorkspaceView::makeRightColumn() {
    QScrollArea* scroll = makePageScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    rightColumn_ = new QVBoxLayout(page);
    rightColumn_->setContentsMargins(0, 0, 0, 0);
    rightColumn_->setSpacing(kRightSpacing);
    empty_ = new ContentUnavailable(QStringLiteral("person.text.rectangle"),
                                    QStringLiteral("Выберите или создайте карточку"), page);
    empty_->setDescription(QStringLiteral("ФИО остаётся в локальном зашифрованном хранилище."));
    rightColumn_->addWidget(empty_);
    // The card view comes here once a card is selected.
    versions_ = new RehearsalVersionsView(model_, page);
    rightColumn_->addWidget(versions_);
    status_ = makeWrappedLabel(model_.patients().status(), themeFont(TextStyle::caption), CorvasseTheme::mint(), page);
    rightColumn_->addWidget(status_);
    rightColumn_->addWidget(makeWrappedLabel(QString::fromUtf8(kSimulatorScopeNote), themeFont(TextStyle::caption),
                                             CorvasseTheme::orange(), page));
    // Takes up the spare height, so the widgets above stay together at the top.
    rightColumn_->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

void PatientWorkspaceView::refreshCard() {
    // A copy: the card and the versions call into other code, and any change of the
    // records there would leave a pointer into them dangling.
    const PatientRehearsal* selected = model_.patients().selected();
    const std::optional<PatientRehearsal> shown = selected ? std::optional<PatientRehearsal>(*selected) : std::nullopt;
    empty_->setVisible(!shown);
    if (shown) {
        if (!card_) {
            // Made on the first selection and reused for later ones. It needs `right_`, which the
            // constructor sets before the first refreshCard.
            card_ = new CaseCardView(model_, *shown, right_->widget());
            // Inserting at the index of the versions puts the card right above them: with the
            // invitation at 0 and the versions at 1, the card takes 1 and the versions move to 2.
            rightColumn_->insertWidget(rightColumn_->indexOf(versions_), card_);
        } else {
            card_->setPatient(*shown);
        }
        versions_->setPatient(*shown);
    }
    // Without a selection the card is only hidden and still holds the last patient; it is null
    // until the first selection.
    if (card_) card_->setVisible(shown.has_value());
    // Hidden, not emptied: the open version and the editor text are still there when a card is
    // selected again.
    versions_->setVisible(shown.has_value());
}

}  // namespace varnholt
