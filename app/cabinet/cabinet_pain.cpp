// Pain-history reads for the pain-map viewer: not a job. They neither set busy nor cancel
// the running job, and they answer only while the grant they were asked for is still the
// one selected.
#include <QMetaObject>
#include <QPointer>
#include <algorithm>

#include "cabinet/cabinet_workspace.h"
#include "cabinet/cabinet_workspace_state.h"
#include "cabinet/session_failure.h"
#include "support/cancelled.h"

namespace varnholt {

void CabinetWorkspace::fetchPain(std::string path, std::string grant, const CabinetViewer& viewer, QObject* receiver,
                                 const platform::TaskHandle& task, std::function<void(std::string)> onValue,
                                 std::function<void(std::exception_ptr)> onError) {
    const QUuid revision = state_->revision;
    const QPointer<QObject> caller(receiver);
    const std::vector<CabinetKind> kinds = tabs();
    const bool lists = std::find(kinds.begin(), kinds.end(), CabinetKind::patients) != kinds.end();
    const bool granted = lists && state_->selected && state_->selected->grantID == grant &&
                         path.starts_with("/care/grants/" + grant + "/atlas/history/");
    if (!granted) {
        // Refused to the caller only: nothing is shown.
        if (receiver)
            QMetaObject::invokeMethod(
                receiver,
                [onError] {
                    if (onError) onError(std::make_exception_ptr(SessionError(SessionFailure::accessDenied)));
                },
                Qt::QueuedConnection);
        return;
    }
    const auto failed = [this, revision, task, viewer, caller, onError](std::exception_ptr error) {
        if (!isCancellation(error) && state_->revision == revision && !task.cancelled()) fail(error, viewer);
        if (caller && onError) onError(error);
    };
    const auto arrived = [this, revision, grant, task, caller, onValue, failed](std::string bytes) {
        const bool stillAsked =
            !task.cancelled() && state_->revision == revision && state_->selected && state_->selected->grantID == grant;
        if (!stillAsked) {
            failed(std::make_exception_ptr(Cancelled{}));
            return;
        }
        if (caller && onValue) onValue(std::move(bytes));
    };
    state_->session->get(std::move(path), {}, this, task, arrived, failed);
}

}  // namespace varnholt
