/*
 * Shows the store's records as a column of buttons and marks the selected one. The store drives
 * it: recordsChanged rebuilds all rows, while selectedIDChanged only resets their grounds, so a
 * press merely calls the store's select and leaves the colouring to refreshHighlight. No separate
 * list of rows is kept; rows() reads them back from the layout, and each row carries its card's id
 * as object name to be matched with the selection.
 */
#include "case_screen/case_list.h"

#include <QLabel>
#include <QVBoxLayout>

#include "case_screen/case_summary.h"
#include "cases/patient_workspace.h"
#include "platform/utf8_text.h"
#include "theme/corvasse_theme.h"
#include "theme/ground_button.h"
#include "theme/remove_later.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kRowSpacing = 10;
constexpr int kLineSpacing = 6;
constexpr int kRowPadding = 14;
constexpr qreal kRowRadius = 12;

// The one source of both grounds: refreshHighlight paints with it and highlighted compares against
// it, so a changed colour stays consistent between them.
QColor groundFor(bool selected) {
    if (!selected) return QColor::fromRgbF(1, 1, 1, 0.035f);
    QColor mint = CorvasseTheme::systemMint();
    mint.setAlphaF(0.13f);
    return mint;
}

GroundButton* makeRow(const PatientRehearsal& patient, QWidget* parent) {
    auto* row = makeRowButton(groundFor(false), kRowRadius, parent);
    const QString id = QString::fromStdString(patient.id.text());
    // refreshHighlight compares this name with the selected id's text, so both must come from the
    // same text() form.
    row->setObjectName(id);
    const QString name = platform::utf8Text(patient.fullName);
    row->setAccessibleName(name);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
    column->setSpacing(kLineSpacing);
    auto* title = new SymbolLabel(QStringLiteral("person.crop.rectangle"), name, themeFont(TextStyle::subheadline),
                                  CorvasseTheme::text(), row);
    title->setWordWrap(true);
    column->addWidget(title);
    QLabel* summary =
        makeWrappedLabel(caseSummary(patient), themeFont(TextStyle::caption2), CorvasseTheme::muted(), row);
    column->addWidget(summary);
    return row;
}

}  // namespace

CaseList::CaseList(PatientWorkspace& store, QWidget* parent) : QWidget(parent), store_(store) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(kRowSpacing);
    connect(&store_, &PatientWorkspace::recordsChanged, this, &CaseList::rebuild);
    connect(&store_, &PatientWorkspace::selectedIDChanged, this, &CaseList::refreshHighlight);
    rebuild();
}

std::vector<GroundButton*> CaseList::rows() const {
    std::vector<GroundButton*> shown;
    // Layout items that hold no GroundButton are skipped, because qobject_cast gives null for
    // them.
    for (int index = 0; index < column_->count(); ++index)
        if (auto* row = qobject_cast<GroundButton*>(column_->itemAt(index)->widget())) shown.push_back(row);
    return shown;
}

// The selection is read back from the colour, which works as long as brighteningGround keeps the
// colour it is given as `rest`.
bool CaseList::highlighted(const GroundButton* row) const { return row->ground().rest == groundFor(true); }

// rows() returns a separate vector, so taking rows out of the layout does not disturb the loop
// over them.
void CaseList::rebuild() {
    // The pressed row may be what changed the records.
    for (GroundButton* row : rows()) removeLater(row, column_);
    for (const PatientRehearsal& patient : store_.records()) {
        GroundButton* row = makeRow(patient, this);
        // The click handler captures this copy, since a reference into the store's records could
        // dangle by the time the row is pressed.
        const UUID id = patient.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] {
            // Selecting comes before the signal, so receivers of cardPressed can already ask the
            // store for the new card.
            store_.select(id);
            emit cardPressed();
        });
        column_->addWidget(row);
    }
    // New rows start on the unselected ground, so the mark has to be set again after each rebuild.
    refreshHighlight();
}

// Without a selection the && stops before reading the id, and all rows get the plain ground.
void CaseList::refreshHighlight() {
    const std::optional<UUID> selected = store_.selectedID();
    for (GroundButton* row : rows())
        row->setGround(
            brighteningGround(groundFor(selected && row->objectName() == QString::fromStdString(selected->text()))));
}

}  // namespace varnholt
