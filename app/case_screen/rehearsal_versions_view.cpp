#include "case_screen/rehearsal_versions_view.h"

#include "case_screen/case_screen_model.h"

namespace varnholt {

struct RehearsalVersionsView::Parts {
    std::optional<UUID> selectedAttempt;
};

RehearsalVersionsView::RehearsalVersionsView(CaseScreenModel&, QWidget* parent)
    : QWidget(parent), parts_(std::make_unique<Parts>()) {}

RehearsalVersionsView::~RehearsalVersionsView() = default;

void RehearsalVersionsView::setPatient(const PatientRehearsal&) {}

void RehearsalVersionsView::closePanel() { parts_->selectedAttempt.reset(); }

std::optional<UUID> RehearsalVersionsView::selectedAttempt() const { return parts_->selectedAttempt; }

}  // namespace varnholt
