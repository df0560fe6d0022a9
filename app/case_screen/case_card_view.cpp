/*
 * Builds the widgets of a case card once and refills them whenever the card or its records change.
 * The constructor creates labels without text, the tiles, an empty holder for the cabinet block
 * and the studies panel, then calls setPatient, the same path later updates take. setPatient
 * rewrites the texts and passes the patient to the studies panel on every call, but replaces the
 * cabinet block only when the card's id differs. Tile presses go straight to the model's methods.
 */
#include "case_screen/case_card_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

#include "case_screen/case_screen_model.h"
#include "case_screen/case_summary.h"
#include "case_screen/dicom_case_studies.h"
#include "platform/utf8_text.h"
#include "theme/action_icon.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/remove_later.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 18;
constexpr int kHeaderLineSpacing = 6;
constexpr int kHeaderSpacing = 16;
constexpr int kTileSpacing = 10;

}  // namespace

// Only a missing code gets a placeholder. A missing title leaves the part after the separator
// empty, so a card with neither reads "МКБ-10 не задан · ".
QString diagnosisLineText(const PatientRehearsal& patient) {
    const QString code =
        patient.diagnosisCode ? platform::utf8Text(*patient.diagnosisCode) : QStringLiteral("МКБ-10 не задан");
    const QString title = patient.diagnosisTitle ? platform::utf8Text(*patient.diagnosisTitle) : QString();
    return code + QStringLiteral(" · ") + title;
}

// The placeholder depends on the goal being absent; one that is set but empty does not trigger it.
QString goalLineText(const PatientRehearsal& patient) {
    return patient.operationGoal ? platform::utf8Text(*patient.operationGoal)
                                 : QStringLiteral("Цель вмешательства не задана");
}

CaseCardView::CaseCardView(CaseScreenModel& model, const PatientRehearsal& patient, QWidget* parent)
    : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(kSpacing);
    // The order of the addWidget calls is the order of the blocks from top to bottom. makeHeader
    // also assigns name_, summary_ and newVersion_, which have no value before it runs.
    column_->addWidget(makeHeader());
    diagnosis_ = makeWrappedLabel(QString(), themeFont(TextStyle::headline), CorvasseTheme::text(), this);
    column_->addWidget(diagnosis_);
    goal_ = new SymbolLabel(QStringLiteral("scope"), QString(), themeFont(TextStyle::subheadline),
                            CorvasseTheme::text(), this);
    goal_->setWordWrap(true);
    column_->addWidget(goal_);
    column_->addWidget(makeTiles());
    // The cabinet block is made for each card shown, once.
    cabinetHolder_ = new QWidget(this);
    // The holder has a layout of its own so that a replaced cabinet block keeps its place between
    // the tiles and the studies; setPatient reaches it through cabinetHolder_->layout().
    auto* holder = new QVBoxLayout(cabinetHolder_);
    holder->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(cabinetHolder_);
    studies_ = new DICOMCaseStudies(model_, patient, std::nullopt, this);
    column_->addWidget(studies_);
    column_->addWidget(makeWrappedLabel(
        QStringLiteral("Каждая версия хранит отдельный журнал и комментарии врача. Проверка охватывает реализованный "
                       "учебный маршрут; соответствие операции конкретному пациенту пока не подтверждается."),
        themeFont(TextStyle::caption), CorvasseTheme::muted(), this));
    // Has to come last: it writes to the labels, the holder's layout and the studies panel, whose
    // pointers are set only by the steps above.
    setPatient(patient);
}

QWidget* CaseCardView::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kHeaderSpacing);
    // Created without a parent; row->addLayout below takes ownership of it.
    auto* lines = new QVBoxLayout;
    lines->setSpacing(kHeaderLineSpacing);
    name_ = makeWrappedLabel(QString(), themeFont(TextStyle::title2, QFont::Bold), CorvasseTheme::text(), header);
    summary_ = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::mint(), header);
    lines->addWidget(name_);
    lines->addWidget(summary_);
    // The lines keep together at the top when the tile beside them is taller.
    lines->addStretch(1);
    // The stretch factor gives the spare width to the texts, so long names get the room and the
    // tile stays at the right edge.
    row->addLayout(lines, 1);
    // The callback holds `this` and uses model_ at the moment of the press, one reason the model
    // must outlive the view.
    newVersion_ = new ActionIcon(
        QStringLiteral("Новая версия"), QStringLiteral("plus.square.on.square"), true,
        [this] { model_.startPatientAttempt(); }, header);
    row->addWidget(newVersion_, 0, Qt::AlignTop);
    return header;
}

QWidget* CaseCardView::makeTiles() {
    auto* tiles = new QWidget(this);
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kTileSpacing);
    materials_ = new ActionIcon(
        QStringLiteral("Материалы"), QStringLiteral("books.vertical"), false, [this] { model_.showLibrary(); }, tiles);
    dicom_ = new ActionIcon(
        QStringLiteral("DICOM и МРТ"), QStringLiteral("square.stack.3d.up"), false, [this] { model_.showDICOM(); },
        tiles);
    direction_ = new ActionIcon(
        QStringLiteral("Модель направления"), QStringLiteral("square.stack.3d.up.fill"), false,
        [this] { model_.showSpecialties(); }, tiles);
    for (ActionIcon* tile : {materials_, dicom_, direction_}) row->addWidget(tile);
    // The trailing stretch takes up the spare width and keeps the three tiles together at the
    // left.
    row->addStretch(1);
    return tiles;
}

void CaseCardView::setPatient(const PatientRehearsal& patient) {
    name_->setText(platform::utf8Text(patient.fullName));
    summary_->setText(caseSummary(patient));
    diagnosis_->setText(diagnosisLineText(patient));
    goal_->setText(goalLineText(patient));

    // The block belongs to one card: made again only when another card is shown. Its own
    // button may be what changed the records, so the old one goes later.
    if (!cabinet_ || cabinetCardID_ != patient.id) {
        // cabinet_ is null on the first call, so the block is made then whatever cabinetCardID_
        // holds. Going from card A to B replaces it; a second call for B, after its records
        // changed, keeps it.
        cabinetCardID_ = patient.id;
        removeLater(cabinet_, cabinetHolder_->layout());
        // The holder becomes the parent, so Qt deletes the block together with the view if no
        // other card replaces it first.
        cabinet_ = model_.makeCabinetBlock(patient, cabinetHolder_);
        cabinetHolder_->layout()->addWidget(cabinet_);
    }

    // Stays outside the id test so that a study added to the card already shown also reaches the
    // panel.
    studies_->setPatient(patient, std::nullopt);
}

}  // namespace varnholt
