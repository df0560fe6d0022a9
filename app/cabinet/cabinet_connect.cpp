// Pairing: a fresh session, the approval link, the wait for the account holder, the roles,
// and the first thing a connected account sees.
#include "cabinet/cabinet_workspace.h"
#include "cabinet/cabinet_workspace_state.h"
#include "cabinet/capabilities_reader.h"

namespace varnholt {

void CabinetWorkspace::connectAccount(const CabinetViewer& viewer) {
    end(viewer);
    // Read after end(), so the attempt uses the session in place once the former one has ended.
    // The callbacks hold this pointer, so all three requests go to the same session even if
    // state_->session is replaced meanwhile.
    const std::shared_ptr<OmbriskSession> session = state_->session;
    start(viewer, [this, session](const Run& run) {
        session->beginPairing(this, run.task,
                              resume<OmbriskSession::Pairing>(run,
                                                              [this, run, session](OmbriskSession::Pairing pairing) {
                                                                  // The pairing is published before the wait begins,
                                                                  // so it can be shown while approval is outstanding.
                                                                  setPending(std::move(pairing));
                                                                  awaitApproval(run, session);
                                                              }),
                              failure(run));
    });
}

// Second step: the account that the approval yields is handed on to readRoles(), and a failure
// takes the same route as in the other steps.
void CabinetWorkspace::awaitApproval(const Run& run, std::shared_ptr<OmbriskSession> session) {
    session->waitForApproval(
        this, run.task,
        resume<std::string>(run, [this, run, session](std::string account) { readRoles(run, session, account); }),
        failure(run));
}

void CabinetWorkspace::readRoles(const Run& run, std::shared_ptr<OmbriskSession> session, std::string account) {
    const auto connected = [this, run, account](std::string bytes) {
        // Parsed before anything is assigned: if this throws, subject, capabilities and the
        // pending pairing stay as they were.
        const CabinetCapabilities roles = readCapabilities(bytes, account);
        assign(state_->subject, account, &CabinetWorkspace::subjectChanged);
        assign(state_->capabilities, std::optional(roles), &CabinetWorkspace::capabilitiesChanged);
        setPending(std::nullopt);
        // The next job, when one starts here, takes over busy and the handle.
        if (roles.patient) {
            // The patient role comes first: an account that also has other roles still opens on
            // the gallery.
            gallery(run.viewer, false);
        } else if (const std::vector<CabinetKind> kinds = tabs(); !kinds.empty()) {
            // Without the patient role, the first of tabs() is opened.
            list(kinds.front(), run.viewer, false);
        } else {
            setNote(QStringLiteral("У аккаунта нет роли врача или исследователя."));
        }
        // Reached after all three branches, including the one that only leaves a note.
        finish(run);
    };
    session->get("/api/native/v1/capabilities/", {}, this, run.task, resume<std::string>(run, connected), failure(run));
}

}  // namespace varnholt
