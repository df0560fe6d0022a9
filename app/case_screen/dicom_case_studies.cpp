/*
 * Lists the stored studies of a card, or of one version of it, and restores a chosen one into the
 * viewer. Record changes go through rereadPatient() to rebuildRows(), which replaces the row
 * widgets; transfer and viewer changes only reach refreshControls(), which updates the existing
 * rows. open() starts a restore under the handle `opening`, and restoreEnded() clears that handle
 * and shows a failure. The handle marks the transfer as this panel's own, which decides whether a
 * row offers to cancel.
 */
#include "case_screen/dicom_case_studies.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <vector>

#include "case_screen/case_screen_model.h"
#include "case_screen/case_study_items.h"
#include "case_screen/case_study_row.h"
#include "cases/patient_workspace.h"
#include "platform/tasks/task_handle.h"
#include "support/cancelled.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/remove_later.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

constexpr int kInset = 14;
constexpr int kSpacing = 10;
constexpr qreal kRadius = 12;

QColor panelFill() { return QColor::fromRgbF(1, 1, 1, 0.04f); }

QString headerText(bool ofVersion) {
    return ofVersion ? QStringLiteral("Исследования этой версии") : QStringLiteral("Исследования DICOM");
}

QString emptyText(bool ofVersion) {
    return ofVersion ? QStringLiteral("На момент создания версии сохранённых ссылок не было.")
                     : QStringLiteral("Откройте DICOM и выберите «Прикрепить» после сверки данных.");
}

}  // namespace

// Holds the panel's state. The card and version are copies, so they stay usable when the store's
// records change, and rereadPatient() renews them. The rows belong to the panel as their Qt
// parent; the vector only lists the current ones.
struct DICOMCaseStudies::Parts {
    Parts(CaseScreenModel& model, PatientRehearsal patient, std::optional<RehearsalAttempt> version)
        : model(model), patient(std::move(patient)), version(std::move(version)) {}

    CaseScreenModel& model;
    PatientRehearsal patient;
    std::optional<RehearsalAttempt> version;
    /// This panel's restore while it runs.
    platform::TaskHandle opening;

    SymbolLabel* header = nullptr;
    QLabel* empty = nullptr;
    QVBoxLayout* rowColumn = nullptr;
    std::vector<CaseStudyRow*> rows;
    QLabel* error = nullptr;
};

DICOMCaseStudies::DICOMCaseStudies(CaseScreenModel& model, PatientRehearsal patient,
                                   std::optional<RehearsalAttempt> version, QWidget* parent)
    : RoundedPanel(panelFill(), kRadius, parent),
      parts_(std::make_unique<Parts>(model, std::move(patient), std::move(version))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->setSpacing(kSpacing);
    column->setAlignment(Qt::AlignTop);

    parts_->header = new SymbolLabel(QStringLiteral("lock.doc"), QString(),
                                     themeFont(TextStyle::subheadline, QFont::Bold), CorvasseTheme::mint(), this);
    parts_->header->setObjectName(QStringLiteral("studiesHeader"));
    column->addWidget(parts_->header, 0, Qt::AlignLeft);

    parts_->empty = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::muted(), this);
    parts_->empty->setObjectName(QStringLiteral("studiesEmpty"));
    column->addWidget(parts_->empty);

    parts_->rowColumn = new QVBoxLayout;
    parts_->rowColumn->setSpacing(kSpacing);
    column->addLayout(parts_->rowColumn);

    parts_->error = makeWrappedLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::orange(), this);
    parts_->error->setObjectName(QStringLiteral("studiesError"));
    parts_->error->hide();
    column->addWidget(parts_->error);

    PatientWorkspace& store = model.patients();
    connect(&store, &PatientWorkspace::recordsChanged, this, &DICOMCaseStudies::rereadPatient);
    connect(&store, &PatientWorkspace::transferIDChanged, this, &DICOMCaseStudies::refreshControls);
    // Progress ticks update the controls and leave the rows in place, so a button being pressed is
    // not replaced halfway through a transfer.
    connect(&store, &PatientWorkspace::transferFractionChanged, this, &DICOMCaseStudies::refreshControls);
    connect(&model.viewer(), &DICOMWorkspace::busyChanged, this, &DICOMCaseStudies::refreshControls);

    rebuildRows();
}

// A running restore keeps going: it belongs to the store, and its end finds the panel gone.
DICOMCaseStudies::~DICOMCaseStudies() = default;

void DICOMCaseStudies::setPatient(PatientRehearsal patient, std::optional<RehearsalAttempt> version) {
    // Reduces a version to its id, or to nothing for the whole card. Going from the card to one of
    // its versions therefore counts as a change, while a fresh copy of the same version does not.
    const auto versionID = [](const std::optional<RehearsalAttempt>& shown) {
        return shown ? std::optional<UUID>(shown->id) : std::nullopt;
    };
    // The same card and version: the panel follows the store's records on its own.
    if (patient.id == parts_->patient.id && versionID(version) == versionID(parts_->version)) return;
    // Only a different card cancels the restore and clears the error; another version of the same
    // card leaves both alone.
    if (patient.id != parts_->patient.id) {
        parts_->opening.cancel();  // the task clears `opening` when it ends
        showError(std::nullopt);
    }
    parts_->patient = std::move(patient);
    parts_->version = std::move(version);
    rebuildRows();
}

// Matches by id and copies the fresh records. If the card or the version is no longer in the
// store, its last copy stays and the rows are rebuilt from that.
void DICOMCaseStudies::rereadPatient() {
    for (const PatientRehearsal& card : parts_->model.patients().records()) {
        if (card.id != parts_->patient.id) continue;
        parts_->patient = card;
        if (parts_->version)
            for (const RehearsalAttempt& attempt : card.attempts)
                if (attempt.id == parts_->version->id) parts_->version = attempt;
        break;
    }
    rebuildRows();
}

void DICOMCaseStudies::rebuildRows() {
    const bool ofVersion = parts_->version.has_value();
    parts_->header->setText(headerText(ofVersion));
    parts_->empty->setText(emptyText(ofVersion));

    // The row's own button may be what led here.
    for (CaseStudyRow* row : parts_->rows) removeLater(row, parts_->rowColumn);
    parts_->rows.clear();
    // Rows are made anew on each rebuild, so a CaseStudyRow pointer must not be kept across one.
    // They start without a control state, which the refreshControls() call at the end supplies.
    for (const DICOMAttachment& study : listedStudies(parts_->patient, parts_->version)) {
        auto* row = new CaseStudyRow(study, this);
        connect(row, &CaseStudyRow::openRequested, this, &DICOMCaseStudies::open);
        connect(row, &CaseStudyRow::cancelRequested, this, [this] { parts_->opening.cancel(); });
        parts_->rowColumn->addWidget(row);
        parts_->rows.push_back(row);
    }
    parts_->empty->setVisible(parts_->rows.empty());
    refreshControls();
}

void DICOMCaseStudies::refreshControls() {
    const PatientWorkspace& store = parts_->model.patients();
    const std::optional<UUID> moving = store.transferID();
    // Set from the moment open() makes the handle until restoreEnded() clears it, so opening stays
    // blocked even while the store reports no transfer id.
    const bool ownTask = static_cast<bool>(parts_->opening);
    const bool opens = !moving && !ownTask && !parts_->model.viewer().busy();
    for (CaseStudyRow* row : parts_->rows) {
        StudyRowControl control;
        // Suppose studies A and B are listed and A is being restored by this panel: A gets the
        // progress and the cancel offer, B gets neither, and neither can be opened. If the
        // transfer was started elsewhere, A shows progress without the offer.
        if (moving == row->attachment().id) {
            control.progress = store.transferFraction();
            control.offersCancel = ownTask;
        }
        control.opens = opens;
        row->setControl(control);
    }
}

void DICOMCaseStudies::showError(std::optional<QString> text) {
    parts_->error->setText(text.value_or(QString()));
    parts_->error->setVisible(text.has_value());
}

void DICOMCaseStudies::open(const DICOMAttachment& attachment) {
    // One restore at a time per panel; a further request is dropped, not queued.
    if (parts_->opening) return;
    showError(std::nullopt);
    // The handle must exist before the store is called, since the callback may run inside that
    // call and clear it. Made afterwards, it would stay set with nothing left to end it.
    parts_->opening = platform::TaskHandle::make();
    refreshControls();
    // The callback can outlive the panel; the guarded pointer turns null when the panel is
    // destroyed, and the result is then ignored.
    const QPointer<DICOMCaseStudies> panel(this);
    // A refusal ends the task before restoreDICOM returns.
    parts_->model.patients().restoreDICOM(attachment, parts_->model.restoreViewer(), parts_->opening,
                                          [panel](std::exception_ptr error) {
                                              if (panel) panel->restoreEnded(error);
                                          });
}

void DICOMCaseStudies::restoreEnded(std::exception_ptr error) {
    // Cleared before refreshControls(), which would otherwise still see a running task and keep
    // all rows from opening.
    parts_->opening = {};
    // A cancelled restore ends silently; other failures share one message, and the exception's own
    // text is not shown.
    if (error && !isCancellation(error)) showError(QString::fromUtf8(kRestoreFailedMessage));
    refreshControls();
}

}  // namespace varnholt
