// One job at a time: starting a job cancels the previous one and renews the revision;
// only the job whose revision is still current cleans up or reports a failure.
#include <QMetaObject>

#include "cabinet/cabinet_workspace.h"
#include "cabinet/cabinet_workspace_state.h"
#include "cabinet/session_failure.h"
#include "support/cancelled.h"

namespace varnholt {

void CabinetWorkspace::start(const CabinetViewer& viewer, Operation operation, std::function<void()> tidy) {
    state_->job.cancel();
    state_->revision = QUuid::createUuid();
    assign(state_->busy, true, &CabinetWorkspace::busyChanged);
    setNote({});
    const Run run{state_->revision, platform::TaskHandle::make(), viewer, std::move(tidy)};
    state_->job = run.task;
    // The job runs once the caller has returned; a workspace gone by then drops it.
    QMetaObject::invokeMethod(
        this,
        [this, run, operation = std::move(operation)] {
            if (stopped(run)) return;
            try {
                operation(run);
            } catch (...) {
                finish(run, std::current_exception());
            }
        },
        Qt::QueuedConnection);
}

bool CabinetWorkspace::stopped(const Run& run) {
    if (!run.task.cancelled()) return false;
    finish(run, std::make_exception_ptr(Cancelled{}));
    return true;
}

void CabinetWorkspace::finish(const Run& run, std::exception_ptr error) {
    if (run.tidy) run.tidy();
    if (error && !isCancellation(error) && state_->revision == run.token && !run.task.cancelled())
        fail(error, run.viewer);
    if (state_->revision != run.token) return;
    assign(state_->busy, false, &CabinetWorkspace::busyChanged);
    state_->job = {};
    assign(state_->receiving, {}, &CabinetWorkspace::receivingChanged);
}

void CabinetWorkspace::fail(std::exception_ptr error, const CabinetViewer& viewer) {
    QString text = QString::fromUtf8(kGeneralFailure);
    bool expired = false;
    try {
        std::rethrow_exception(error);
    } catch (const SessionError& failure) {
        text = QString::fromUtf8(failure.what());
        expired = failure.failure() == SessionFailure::sessionExpired;
    } catch (...) {
        // Reader failures, file-system errors and the like: the general sentence.
    }
    if (expired || !connected()) {
        end(viewer);
    } else {
        clearSelection(viewer);
        assign(state_->items, {}, &CabinetWorkspace::itemsChanged);
        assign(state_->next, {}, &CabinetWorkspace::nextChanged);
    }
    setNote(text);
}

std::function<void()> CabinetWorkspace::resume(const Run& run, std::function<void()> next) {
    return [this, run, next = std::move(next)] {
        if (stopped(run)) return;
        try {
            next();
        } catch (...) {
            finish(run, std::current_exception());
        }
    };
}

std::function<void(std::exception_ptr)> CabinetWorkspace::failure(const Run& run) {
    return [this, run](std::exception_ptr error) { finish(run, std::move(error)); };
}

}  // namespace varnholt
