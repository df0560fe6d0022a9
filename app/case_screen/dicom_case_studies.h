#pragma once
// The studies sealed into a case card, or those one rehearsal version recorded, newest
// first, each reopened in the DICOM viewer through the case store's restore transfer with
// its progress in the row ("Исследования DICOM" / "Исследования этой версии"). The panel
// holds its own task: only the panel that started a restore offers "Отмена" for it, and
// any transfer of the store disables every "Открыть". A restore runs to its end even when
// the panel goes; a restore that is given up shows nothing, any other failure one fixed
// sentence.
#include <exception>
#include <memory>
#include <optional>

#include "cases/case_records.h"
#include "theme/rounded_panel.h"

namespace varnholt {

class CaseScreenModel;

/// Shown when a restore fails, whatever the error.
inline constexpr char kRestoreFailedMessage[] =
    "Не удалось открыть зашифрованную копию. Проверьте доступ к связке ключей и целостность архива.";

class DICOMCaseStudies final : public RoundedPanel {
    Q_OBJECT

public:
    /// The studies of `patient`, or only those of `version` when one is given. `model`
    /// must outlive the panel.
    DICOMCaseStudies(CaseScreenModel& model, PatientRehearsal patient, std::optional<RehearsalAttempt> version,
                     QWidget* parent = nullptr);
    ~DICOMCaseStudies() override;

    /// The card (and version) shown from now on. The panel follows the store's records of
    /// the card it shows by itself, so the same card and version change nothing. Another
    /// card than before cancels this panel's restore and clears its failure text.
    void setPatient(PatientRehearsal patient, std::optional<RehearsalAttempt> version);

private:
    struct Parts;

    /// Takes the shown card and version anew from the store's records.
    void rereadPatient();
    void rebuildRows();
    /// The trailing control of every row, from the store's transfer, the viewer and this
    /// panel's task.
    void refreshControls();
    void showError(std::optional<QString> text);
    void open(const DICOMAttachment& attachment);
    void restoreEnded(std::exception_ptr error);

    std::unique_ptr<Parts> parts_;
};

}  // namespace varnholt
