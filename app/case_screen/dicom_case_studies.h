#pragma once
// The studies sealed into a case card, or those one rehearsal version recorded, newest
// first, each reopened in the DICOM viewer through the case store's restore transfer with
// its progress in the row ("Исследования DICOM" / "Исследования этой версии"). The panel
// holds its own task: only the panel that started a restore offers "Отмена" for it, and
// any transfer of the store disables every "Открыть". A restore runs to its end even when
// the panel goes; a restore that is given up shows nothing, any other failure one fixed
// sentence.
#include <QWidget>

#include <optional>

#include "cases/case_records.h"

namespace varnholt {

class CaseScreenModel;

/// Shown when a restore fails, whatever the error.
inline constexpr char kRestoreFailedMessage[] =
    "Не удалось открыть зашифрованную копию. Проверьте доступ к связке ключей и целостность архива.";

class DICOMCaseStudies final : public QWidget {
    Q_OBJECT

public:
    /// The studies of `patient`, or only those of `version` when one is given. `model`
    /// must outlive the panel.
    DICOMCaseStudies(CaseScreenModel& model, PatientRehearsal patient, std::optional<RehearsalAttempt> version,
                     QWidget* parent = nullptr);
    ~DICOMCaseStudies() override;

    /// The card (and version) shown from now on, e.g. after the store's records changed.
    /// Another card than before cancels this panel's restore and clears its failure text.
    void setPatient(PatientRehearsal patient, std::optional<RehearsalAttempt> version);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace varnholt
