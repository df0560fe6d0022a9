/*
 * Keeps the rows, the single open panel and the shared debrief editor in step with the patient
 * last handed in. A change of patient or of the chosen version runs the same steps: rows if
 * needed, then the panel, then arrange, which rebuilds the layout from both. The chosen version is
 * held as an id and looked up in the patient's attempts each time, so it may name a version that
 * the shown card does not have. Saving and drafting read the editor and act on the version found
 * that way.
 */
#include "case_screen/rehearsal_versions_view.h"

#include <QVBoxLayout>

#include <algorithm>

#include "assistant/corvasse_assistant.h"
#include "case_screen/case_screen_model.h"
#include "case_screen/debrief_draft.h"
#include "case_screen/debrief_editor.h"
#include "case_screen/version_panel.h"
#include "case_screen/version_row.h"
#include "cases/patient_workspace.h"
#include "platform/utf8_text.h"
#include "theme/content_unavailable.h"
#include "theme/remove_later.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 18;

}  // namespace

struct RehearsalVersionsView::Parts {
    explicit Parts(CaseScreenModel& model) : model(model) {}

    CaseScreenModel& model;
    std::optional<PatientRehearsal> patient;
    // Survives a change of patient; while the shown card has no such version, openVersion returns
    // nothing and no panel is shown.
    std::optional<UUID> selectedAttempt;

    QVBoxLayout* column = nullptr;
    ContentUnavailable* empty = nullptr;
    std::vector<VersionRow*> rows;  ///< newest first
    VersionPanel* panel = nullptr;
    DebriefEditor* editor = nullptr;  ///< in the open panel, else hidden in the view
};

RehearsalVersionsView::RehearsalVersionsView(CaseScreenModel& model, QWidget* parent)
    : QWidget(parent), parts_(std::make_unique<Parts>(model)) {
    parts_->column = new QVBoxLayout(this);
    parts_->column->setContentsMargins(0, 0, 0, 0);
    parts_->column->setSpacing(kSpacing);

    parts_->empty =
        new ContentUnavailable(QStringLiteral("square.stack.3d.up"), QStringLiteral("Версий ещё нет"), this);
    parts_->empty->setDescription(QStringLiteral("Создайте первую учебную репетицию."));
    parts_->empty->hide();

    parts_->editor = new DebriefEditor(this);
    parts_->editor->hide();
    connect(parts_->editor, &DebriefEditor::saveRequested, this, &RehearsalVersionsView::saveDebrief);
    connect(parts_->editor, &DebriefEditor::draftRequested, this, &RehearsalVersionsView::queueDraft);
}

// Defined here because the unique_ptr needs the complete Parts to destroy it, and the header only
// declares it.
RehearsalVersionsView::~RehearsalVersionsView() = default;

void RehearsalVersionsView::setPatient(const PatientRehearsal& patient) {
    parts_->patient = patient;
    syncRows();
    syncPanel();
    // Comes last: it reads the rows and the panel that the two calls above may have replaced.
    arrange();
}

void RehearsalVersionsView::closePanel() {
    parts_->selectedAttempt.reset();
    syncPanel();
    arrange();
}

void RehearsalVersionsView::open(const UUID& versionID) {
    parts_->selectedAttempt = versionID;
    syncPanel();
    arrange();
}

std::optional<UUID> RehearsalVersionsView::selectedAttempt() const { return parts_->selectedAttempt; }

std::vector<VersionRow*> RehearsalVersionsView::rows() const { return parts_->rows; }

VersionPanel* RehearsalVersionsView::panel() const { return parts_->panel; }

DebriefEditor* RehearsalVersionsView::debriefEditor() const { return parts_->editor; }

ContentUnavailable* RehearsalVersionsView::emptyState() const { return parts_->empty; }

std::optional<RehearsalAttempt> RehearsalVersionsView::openVersion() const {
    if (!parts_->patient || !parts_->selectedAttempt) return std::nullopt;
    const auto& versions = parts_->patient->attempts;
    const auto found = std::find_if(versions.begin(), versions.end(), [&](const RehearsalAttempt& version) {
        return version.id == *parts_->selectedAttempt;
    });
    if (found == versions.end()) return std::nullopt;
    return *found;
}

void RehearsalVersionsView::syncRows() {
    std::vector<VersionRow*> previous = std::move(parts_->rows);
    // A moved-from vector has no guaranteed content, so it is emptied before new rows go in.
    parts_->rows.clear();
    const auto& versions = parts_->patient->attempts;
    // Walks the attempts backwards: stored as A, B, C, they give the rows C, B, A.
    for (auto version = versions.rbegin(); version != versions.rend(); ++version) {
        const auto kept = std::find_if(previous.begin(), previous.end(),
                                       [&](const VersionRow* row) { return row->versionID() == version->id; });
        VersionRow* row = nullptr;
        if (kept != previous.end()) {
            row = *kept;
            // Taking the reused row out means no row serves two versions, and what remains at the
            // end is exactly the rows whose versions are gone.
            previous.erase(kept);
            row->setVersion(*version);
        } else {
            row = new VersionRow(*version, this);
            // Captured by value: `version` points into the stored patient, which the next
            // setPatient overwrites.
            const UUID id = version->id;
            connect(row, &QAbstractButton::clicked, this, [this, id] { open(id); });
        }
        parts_->rows.push_back(row);
    }
    for (VersionRow* gone : previous) removeLater(gone, parts_->column);
}

void RehearsalVersionsView::syncPanel() {
    const std::optional<RehearsalAttempt> version = openVersion();
    if (!version) {
        dropPanel();
        return;
    }
    // A copy, so that it stays valid if a call into the panel leads back to setPatient, which
    // overwrites the stored patient.
    const PatientRehearsal patient = *parts_->patient;
    if (parts_->panel && parts_->panel->versionID() == version->id) {
        // The same version is updated in place, so the panel and the editor inside it stay where
        // they are.
        parts_->panel->setVersion(patient, *version);
        return;
    }
    // Has to come before the new panel is made: it takes the editor back from the old one, ready
    // for holdEditor.
    dropPanel();
    parts_->panel = new VersionPanel(parts_->model, patient, *version, this);
    parts_->panel->holdEditor(parts_->editor);
}

void RehearsalVersionsView::dropPanel() {
    if (!parts_->panel) return;
    // The editor outlives every panel.
    parts_->editor->hide();
    // A Qt widget deletes its children along with itself, so the editor must leave the panel
    // before the panel is removed.
    parts_->editor->setParent(this);
    removeLater(parts_->panel, parts_->column);
    parts_->panel = nullptr;
}

void RehearsalVersionsView::arrange() {
    // takeAt hands over the layout item, not the widget; deleting the item leaves the rows, the
    // panel and the empty state alive to be added again.
    QVBoxLayout* column = parts_->column;
    while (column->count() > 0) delete column->takeAt(0);
    for (VersionRow* row : parts_->rows) {
        const bool open = parts_->panel && parts_->panel->versionID() == row->versionID();
        row->setOpen(open);
        column->addWidget(row);
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        row->show();
        if (open) {
            column->addWidget(parts_->panel);
            parts_->panel->show();
        }
    }
    // False before the first setPatient as well, so the view then shows neither rows nor the empty
    // state.
    const bool none = parts_->patient && parts_->patient->attempts.empty();
    if (none) column->addWidget(parts_->empty);
    parts_->empty->setVisible(none);
}

void RehearsalVersionsView::saveDebrief() {
    const std::optional<RehearsalAttempt> version = openVersion();
    // With no version open nothing is stored and the editor keeps its text.
    if (!version) return;
    const UUID id = version->id;
    // The store's change comes back through setPatient before the editor is emptied.
    parts_->model.patients().review(id, parts_->editor->comment(), parts_->editor->systemError());
    parts_->editor->clearComment();
}

void RehearsalVersionsView::queueDraft() {
    const std::optional<RehearsalAttempt> version = openVersion();
    if (!version) return;
    const PatientRehearsal patient = *parts_->patient;
    // Queues what deidentifiedDraft makes of the comment and the full name, with a context built
    // from the card and version. The editor is not cleared, so the same comment can still be saved
    // as a debrief.
    parts_->model.assistant().addFeedback(
        deidentifiedDraft(parts_->editor->comment(), platform::utf8Text(patient.fullName)),
        draftContext(patient, *version));
}

}  // namespace varnholt
