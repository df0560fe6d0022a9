// Images: the account's own, or those of the selected chart's patient.
#include "cabinet/cabinet_workspace.h"
#include "cabinet/cabinet_workspace_state.h"

namespace varnholt {

// Loads the images of either the signed-in patient or the open chart, as a job that stores them
// through assign() and ends with finish(). The chart path drops only the previous images and
// starts from the loaded detail, so choose() must have finished first. The patient path clears the
// selection and the list before it starts.
void CabinetWorkspace::gallery(const CabinetViewer& viewer, bool doctor) {
    const std::optional<CabinetCapabilities>& roles = state_->capabilities;
    const std::shared_ptr<OmbriskSession> session = state_->session;
    const auto shown = [this](const Run& run) {
        return resume<OmbriskImages>(run, [this, run](OmbriskImages images) {
            assign(state_->images, std::optional(std::move(images)), &CabinetWorkspace::imagesChanged);
            finish(run);
        });
    };
    if (doctor) {
        // The chart's detail names the patient its documents are filed under; the
        // selection and the detail stay.
        if (!roles || !roles->doctor || state_->tab != CabinetKind::charts || !state_->detail ||
            !state_->detail->filePatientID)
            return;
        // Copied because the job runs on a later event-loop turn, when the detail may have been
        // replaced.
        const int64_t patientID = *state_->detail->filePatientID;
        assign(state_->images, {}, &CabinetWorkspace::imagesChanged);
        start(viewer, [this, session, patientID, shown](const Run& run) {
            session->doctorImages(patientID, this, run.task, shown(run), failure(run));
        });
        return;
    }
    if (!roles || !roles->patient) return;
    clearSelection(viewer);
    assign(state_->items, {}, &CabinetWorkspace::itemsChanged);
    assign(state_->next, {}, &CabinetWorkspace::nextChanged);
    assign(state_->limited, false, &CabinetWorkspace::limitedChanged);
    // Must follow clearSelection(), which sets it to false; receive() reads it to check the
    // patient role instead of the doctor role.
    assign(state_->personal, true, &CabinetWorkspace::personalChanged);
    start(viewer,
          [this, session, shown](const Run& run) { session->ownImages(this, run.task, shown(run), failure(run)); });
}

}  // namespace varnholt
