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

#include "cases/case_records.h"
#include "support/uuid_value.h"

namespace varnholt {

class CaseScreenModel;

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

    /// The version whose panel is open; nothing when none is.
    std::optional<UUID> selectedAttempt() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace varnholt
