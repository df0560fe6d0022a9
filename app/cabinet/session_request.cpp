// The request primitive and the poll's sleep: the blocking part on the shared pool, the
// rest on the session's queue.
#include <condition_variable>
#include <mutex>

#include "cabinet/session_core.h"
#include "support/cancelled.h"

namespace varnholt::cabinet_session {

namespace {

// Moves the path, query and body out of the call. A revocation brings its own cookies and token,
// because disconnect has already cleared those of the session.
CabinetRequest requestOf(Call& call, const SessionCore& core) {
    CabinetRequest request;
    request.path = std::move(call.path);
    request.query = std::move(call.query);
    request.post = std::move(call.post);
    request.output = std::move(call.output);
    request.html = call.html;
    request.revoke = call.revoke.has_value();
    request.cookies = call.revoke ? call.revoke->cookies : core.cookies;
    request.csrf = call.revoke ? call.revoke->csrf : core.csrf;
    return request;
}

}  // namespace

void SessionCore::request(const platform::TaskHandle& task, Call call, std::function<void(CabinetReply)> done,
                          Fail fail) {
    if (task.cancelled()) return fail(std::make_exception_ptr(Cancelled{}));
    const bool revocation = call.revoke.has_value();
    // Immutable and shared, since the transfer on the pool and the completion on the queue both
    // use it.
    auto request = std::make_shared<const CabinetRequest>(requestOf(call, *this));
    const uint64_t started = epoch;
    const uint64_t key = nextTransfer_++;
    std::stop_source stop;
    // Copies of a stop source share one state, so a stop requested through this entry reaches the
    // running transfer.
    active.emplace(key, stop);

    // Back on the queue: the epoch rule, the cookies of a connected session, and what a
    // failure does to the session.
    auto finish = [core = shared_from_this(), task, request, started, key, revocation, done = std::move(done),
                   fail = std::move(fail)](std::optional<CabinetReply> reply, std::exception_ptr error) {
        // Erased before any early return, so that a finished transfer leaves no entry behind,
        // whatever its outcome.
        core->active.erase(key);
        auto stale = [&] { return task.cancelled() || core->epoch != started; };
        if (reply) {
            if (stale()) return fail(std::make_exception_ptr(Cancelled{}));
            try {
                // Pairing replies arrive without a subject and have their cookies taken by their
                // own callbacks after validation. A revocation's cookies are left out so they
                // cannot enter a later session.
                if (core->subject && !revocation) core->acceptCookies(*reply, request->path, false);
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (error) {
            // Staleness is tested before the error is acted on, so a late failure from an old
            // epoch cannot clear the current session.
            if (stale()) return fail(std::make_exception_ptr(Cancelled{}));
            if (!revocation && holds(error, SessionFailure::sessionExpired)) core->clear();
            if (!revocation && holds(error, SessionFailure::accessDenied)) core->resetImageAccess();
            return fail(error);
        }
        // The callbacks throw to refuse a reply, so they run under guarded with the same fail.
        guarded(fail, [&] { done(std::move(*reply)); });
    };

    offQueue([core = shared_from_this(), task, request, stop, finish = std::move(finish)]() mutable {
        std::optional<CabinetReply> reply;
        std::exception_ptr error;
        try {
            // A task cancelled already stops the transfer before anything is sent.
            std::stop_callback forward(task.token(), [&stop] { stop.request_stop(); });
            reply = exchangeWithCabinet(core->options.endpoint, *request, core->options.timeouts, stop.get_token());
        } catch (...) {
            // Caught here and carried to the queue, where finish decides what the failure means
            // for the session.
            error = std::current_exception();
        }
        core->post([finish = std::move(finish), reply = std::move(reply), error]() mutable {
            finish(std::move(reply), error);
        });
    });
}

void SessionCore::sleep(const platform::TaskHandle& task, int seconds, std::function<void()> then) {
    const auto wait = options.pollWait(seconds);
    offQueue([core = shared_from_this(), task, wait, then = std::move(then)]() mutable {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // The predicate stays false, so spurious wake-ups do not end the wait; the time running
        // out or a stop of the task does.
        wake.wait_for(lock, task.token(), wait, [] { return false; });
        lock.unlock();
        // Runs after a cancelled wait too, so the continuation has to test for cancellation
        // itself, as poll does.
        core->post(std::move(then));
    });
}

}  // namespace varnholt::cabinet_session
