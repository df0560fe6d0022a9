#pragma once
// The rehearsal versions of the selected case card, newest first, each with its verdict
// and counters, and one open version at a time with its studies, the doctor's debriefs,
// the debrief editor, the system-error toggle, "Сохранить разбор" and "Черновик обучения"
// (a de-identified copy for the assistant's expert-review queue). The open version, the
// editor text and the toggle belong to this view, one instance per case screen, and are
// shared by every version and card it shows. A card without versions shows "Версий ещё нет".
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "cases/case_records.h"
#include "support/uuid_value.h"

namespace varnholt {

class CaseScreenModel;
class ContentUnavailable;
class DebriefEditor;
class VersionPanel;
class VersionRow;

class RehearsalVersionsView final : public QWidget {
    Q_OBJECT

public:
    /// `model` must outlive the view.
    explicit RehearsalVersionsView(CaseScreenModel& model, QWidget* parent = nullptr);
    ~RehearsalVersionsView() override;

    /// The card whose versions are shown; called again whenever the store's records
    /// change. Keeps the open version, the editor and the toggle.
    void setPatient(const PatientRehearsal& patient);
    /// Closes the open version's panel (a card was pressed in the list).
    void closePanel();

    /// The version chosen to be open; nothing when none is. Its panel shows only while it
    /// is a version of the card shown.
    std::optional<UUID> selectedAttempt() const;

    /// The version rows in the order shown.
    std::vector<VersionRow*> rows() const;
    /// The open version's panel; null when none is open.
    VersionPanel* panel() const;
    /// The one debrief editor of the screen, shown inside the open panel.
    DebriefEditor* debriefEditor() const;
    /// "Версий ещё нет", shown for a card without versions.
    ContentUnavailable* emptyState() const;

private:
    void open(const UUID& versionID);
    /// Rows for the card's versions, newest first, reusing those of versions still there.
    void syncRows();
    /// The panel of the open version, kept while the same version stays open.
    void syncPanel();
    void dropPanel();
    /// Lays the rows out with the panel under its row, or the empty state.
    void arrange();
    void saveDebrief();
    void queueDraft();
    /// The open version of the shown card, nothing when none is open. A copy: the panel
    /// and the store are called with it, and any of them may change the records.
    std::optional<RehearsalAttempt> openVersion() const;

    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace varnholt
