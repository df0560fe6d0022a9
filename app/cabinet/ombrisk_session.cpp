/*
 * Puts a thin front on SessionCore: an operation packs its callbacks into a Report on the calling
 * thread, then posts a job that runs the core's method of the same name on the core's serial
 * queue. Callers therefore return at once, and jobs start in the order they were posted. The
 * session itself touches no mutable state, and its results come back only through the Report.
 */
#include "cabinet/ombrisk_session.h"

#include "cabinet/session_core.h"

namespace varnholt {

using cabinet_session::Report;
using cabinet_session::SessionCore;

// The core is shared because posted jobs capture it rather than the session. A job still queued
// when the session object is destroyed keeps the core alive and runs to its end.
struct OmbriskSession::State {
    std::shared_ptr<SessionCore> core;
};

OmbriskSession::OmbriskSession(CabinetSessionOptions options)
    : state_(std::make_unique<State>(State{std::make_shared<SessionCore>(std::move(options))})) {}
OmbriskSession::~OmbriskSession() = default;

// The constructor is private, which std::make_shared could not reach, hence the plain new.
std::shared_ptr<OmbriskSession> OmbriskSession::make(CabinetSessionOptions options) {
    return std::shared_ptr<OmbriskSession>(new OmbriskSession(std::move(options)));
}

// Read without going through the queue: options is const in the core, so no job can change it
// meanwhile.
const CabinetEndpoint& OmbriskSession::endpoint() const { return state_->core->options.endpoint; }

void OmbriskSession::beginPairing(QObject* receiver, const platform::TaskHandle& task,
                                  std::function<void(Pairing)> onValue, OnError onError) {
    // Built before posting because the receiver must be alive at that moment; once the job runs,
    // it may already be gone.
    Report<Pairing> report(receiver, std::move(onValue), std::move(onError));
    state_->core->post([core = state_->core, task, report] { core->beginPairing(task, report); });
}

void OmbriskSession::waitForApproval(QObject* receiver, const platform::TaskHandle& task,
                                     std::function<void(std::string)> onValue, OnError onError) {
    Report<std::string> report(receiver, std::move(onValue), std::move(onError));
    state_->core->post([core = state_->core, task, report] { core->waitForApproval(task, report); });
}

void OmbriskSession::get(std::string path, CabinetQuery query, QObject* receiver, const platform::TaskHandle& task,
                         std::function<void(std::string)> onValue, OnError onError) {
    Report<std::string> report(receiver, std::move(onValue), std::move(onError));
    state_->core->post([core = state_->core, path = std::move(path), query = std::move(query), task, report] {
        core->get(path, query, task, report);
    });
}

void OmbriskSession::ownImages(QObject* receiver, const platform::TaskHandle& task,
                               std::function<void(OmbriskImages)> onValue, OnError onError) {
    Report<OmbriskImages> report(receiver, std::move(onValue), std::move(onError));
    state_->core->post([core = state_->core, task, report] { core->ownImages(task, report); });
}

void OmbriskSession::doctorImages(int64_t patientID, QObject* receiver, const platform::TaskHandle& task,
                                  std::function<void(OmbriskImages)> onValue, OnError onError) {
    Report<OmbriskImages> report(receiver, std::move(onValue), std::move(onError));
    state_->core->post([core = state_->core, patientID, task, report] { core->doctorImages(patientID, task, report); });
}

void OmbriskSession::download(std::string path, std::filesystem::path destination, std::optional<int64_t> expectedBytes,
                              std::optional<std::string> expectedSHA256, QObject* receiver,
                              const platform::TaskHandle& task, std::function<void()> onDone, OnError onError) {
    // The core reports a download as a bool that is true whenever it arrives, so the wrapper drops
    // it. Failures take the onError route.
    Report<bool> report(
        receiver,
        [onDone = std::move(onDone)](bool) {
            // The Report tests only the wrapper, which is never empty, so an absent onDone has to
            // be caught here.
            if (onDone) onDone();
        },
        std::move(onError));
    state_->core->post([core = state_->core, path = std::move(path), destination = std::move(destination),
                        expectedBytes, expectedSHA256 = std::move(expectedSHA256), task,
                        report] { core->download(path, destination, expectedBytes, expectedSHA256, task, report); });
}

void OmbriskSession::chartLantrel(std::optional<int64_t> patientID, bool rehearsal, QObject* receiver,
                                  const platform::TaskHandle& task, std::function<void(LantrelChart)> onValue,
                                  OnError onError) {
    Report<LantrelChart> report(receiver, std::move(onValue), std::move(onError));
    state_->core->post([core = state_->core, patientID, rehearsal, task, report] {
        core->chartLantrel(patientID, rehearsal, task, report);
    });
}

void OmbriskSession::disconnect(QObject* receiver, std::function<void(bool)> onDone) {
    // With a null error handler, an error sent through this Report would be dropped silently; the
    // bool is the only outcome a caller can see.
    Report<bool> report(receiver, std::move(onDone), nullptr);
    state_->core->post([core = state_->core, report] { core->disconnect(report); });
}

}  // namespace varnholt
