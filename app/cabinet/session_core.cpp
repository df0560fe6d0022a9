#include "cabinet/session_core.h"

#include <QThreadPool>

#include "cabinet/set_cookie.h"
#include "platform/tasks/background.h"

namespace varnholt::cabinet_session {

namespace {
// The queue whose job this thread is running, if any.
thread_local const platform::SerialQueue* runningQueue = nullptr;
}  // namespace

bool holds(const std::exception_ptr& error, SessionFailure which) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const SessionError& failure) {
        return failure.failure() == which;
    } catch (...) {
        return false;
    }
}

SessionCore::SessionCore(CabinetSessionOptions options)
    : options(std::move(options)), queue_(std::make_shared<platform::SerialQueue>()) {}

SessionCore::~SessionCore() {
    // The last job holding the core may end on the queue's own thread, which cannot join
    // itself: the queue is then let go from a pool thread, after this job has returned.
    if (runningQueue == queue_.get()) offQueue([queue = std::move(queue_)]() mutable { queue.reset(); });
}

void SessionCore::post(std::function<void()> job) {
    queue_->post([queue = queue_.get(), job = std::move(job)]() mutable {
        runningQueue = queue;
        std::function<void()> run = std::move(job);
        run();
        run = nullptr;  // what the job holds goes while this thread is marked as the queue's
        runningQueue = nullptr;
    });
}

void SessionCore::offQueue(std::function<void()> work) { platform::detail::startOnPool(std::move(work)); }

void SessionCore::resetImageAccess() {
    ++imageScope;
    filePatientID.reset();
    doctorFiles.clear();
    ownFiles.clear();
}

void SessionCore::clear() {
    ++epoch;
    for (auto& [key, stop] : active) stop.request_stop();
    active.clear();
    subject.reset();
    roles.reset();
    resetImageAccess();
    pairID.reset();
    ticket.reset();
    csrf.clear();
    cookies.clear();
    pairing = false;
    polling = false;
}

void SessionCore::acceptCookies(const CabinetReply& reply, std::string_view path, bool rotate) {
    const auto now = options.now();
    std::vector<SetCookie> parsed;
    for (const std::string& line : reply.setCookies) {
        if (auto cookie = parseSetCookie(line, path, now)) parsed.push_back(std::move(*cookie));
    }
    cookies = acceptSessionCookies(parsed, options.endpoint.host, cookies, rotate, now);
    if (!cookies.contains(kSessionCookie) || !cookies.contains(kCSRFCookie))
        throw SessionError(SessionFailure::invalidResponse);
}

}  // namespace varnholt::cabinet_session
