#include "case_screen/dicom_case_studies.h"

#include "case_screen/case_screen_model.h"

namespace varnholt {

struct DICOMCaseStudies::Parts {
    PatientRehearsal patient;
    std::optional<RehearsalAttempt> version;
};

DICOMCaseStudies::DICOMCaseStudies(CaseScreenModel&, PatientRehearsal patient, std::optional<RehearsalAttempt> version,
                                   QWidget* parent)
    : QWidget(parent), parts_(std::make_unique<Parts>(Parts{std::move(patient), std::move(version)})) {}

DICOMCaseStudies::~DICOMCaseStudies() = default;

void DICOMCaseStudies::setPatient(PatientRehearsal patient, std::optional<RehearsalAttempt> version) {
    parts_->patient = std::move(patient);
    parts_->version = std::move(version);
}

}  // namespace varnholt
