#pragma once
// The state of one cabinet session and the steps its operations are made of. Everything
// here runs on the core's serial queue; a step that waits (a transfer, the poll's sleep)
// runs its blocking part on the shared pool and continues on the queue with a callback.
// Private to the session's sources.
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "cabinet/cabinet_exchange.h"
#include "cabinet/cabinet_records.h"
#include "cabinet/ombrisk_session.h"
#include "cabinet/session_cookies.h"
#include "cabinet/session_failure.h"
#include "platform/tasks/delivery.h"
#include "platform/tasks/serial_queue.h"
#include "platform/tasks/task_handle.h"

namespace varnholt::cabinet_session {

using Fail = std::function<void(std::exception_ptr)>;

inline std::exception_ptr failure(SessionFailure which) { return std::make_exception_ptr(SessionError(which)); }

[[noreturn]] inline void refuse(SessionFailure which) { throw SessionError(which); }

/// True when `error` holds a SessionError of `which`.
bool holds(const std::exception_ptr& error, SessionFailure which);

/// The single report of one operation, sent to the receiver's thread. Made on the caller's
/// thread (the receiver must be alive then); used on the queue only, and only once.
template <class T>
class Report {
public:
    Report(QObject* receiver, std::function<void(T)> onValue, OmbriskSession::OnError onError)
        : delivery_(std::make_shared<platform::Delivery>(receiver)),
          onValue_(std::make_shared<std::function<void(T)>>(std::move(onValue))),
          onError_(std::make_shared<OmbriskSession::OnError>(std::move(onError))) {}

    void value(T value) const {
        delivery_->send([onValue = onValue_, value = std::move(value)]() mutable {
            if (*onValue) (*onValue)(std::move(value));
        });
    }
    void error(std::exception_ptr error) const {
        delivery_->send([onError = onError_, error] {
            if (*onError) (*onError)(error);
        });
    }
    Fail fail() const {
        return [self = *this](std::exception_ptr error) { self.error(std::move(error)); };
    }

private:
    std::shared_ptr<platform::Delivery> delivery_;
    std::shared_ptr<std::function<void(T)>> onValue_;
    std::shared_ptr<OmbriskSession::OnError> onError_;
};

/// What a revocation sends in place of the session's own credentials.
struct Revocation {
    SessionCookies cookies;
    std::string csrf;
};

/// One call of the request primitive.
struct Call {
    std::string path;
    CabinetQuery query;
    std::optional<std::map<std::string, std::string>> post;
    std::optional<CabinetOutput> output;
    bool html = false;
    std::optional<Revocation> revoke;

    static Call json(std::string path, CabinetQuery query = {}) {
        Call call;
        call.path = std::move(path);
        call.query = std::move(query);
        return call;
    }
    static Call page(std::string path) {
        Call call = json(std::move(path));
        call.html = true;
        return call;
    }
    static Call posting(std::string path, std::map<std::string, std::string> body) {
        Call call = json(std::move(path));
        call.post = std::move(body);
        return call;
    }
    static Call file(std::string path, CabinetOutput output) {
        Call call = json(std::move(path));
        call.output = std::move(output);
        return call;
    }
};

/// The device pair created by beginPairing and not yet approved.
struct Ticket {
    std::string id;
    std::string secret;
    std::chrono::system_clock::time_point expires;
    int delay = 5;  ///< seconds between two polls
};

class SessionCore : public std::enable_shared_from_this<SessionCore> {
public:
    explicit SessionCore(CabinetSessionOptions options);
    ~SessionCore();
    SessionCore(const SessionCore&) = delete;
    SessionCore& operator=(const SessionCore&) = delete;

    const CabinetSessionOptions options;

    // ---- state: touched only on the queue ----
    uint64_t epoch = 1;                           ///< renewed by clear() and nothing else
    uint64_t imageScope = 1;                      ///< renewed by resetImageAccess()
    std::map<uint64_t, std::stop_source> active;  ///< the transfers in flight
    bool pairing = false;
    bool polling = false;
    std::optional<Ticket> ticket;
    std::optional<std::string> pairID;
    std::optional<std::string> subject;  ///< present: connected
    std::optional<CabinetCapabilities> roles;
    std::optional<int64_t> filePatientID;
    std::set<std::string> doctorFiles;
    std::map<std::string, CabinetFile> ownFiles;
    SessionCookies cookies;
    std::string csrf;

    /// Runs `job` on the queue.
    void post(std::function<void()> job);
    /// Runs `work` (blocking, must not throw) on the shared pool.
    static void offQueue(std::function<void()> work);

    /// Forgets everything, stops every transfer and renews the epoch.
    void clear();
    /// Withdraws every file path handed out and begins a new image scope.
    void resetImageAccess();
    /// Takes the session cookies of `reply` (to a request for `path`) into `cookies`.
    /// Throws SessionError: sessionExpired for a refused cookie, invalidResponse when
    /// afterwards not both are held.
    void acceptCookies(const CabinetReply& reply, std::string_view path, bool rotate);

    /// The request primitive: sends `call` and continues with its reply on the queue, or
    /// with its failure (Cancelled when the task was cancelled or the session cleared
    /// meanwhile). What `done` throws goes to `fail` as it is.
    void request(const platform::TaskHandle& task, Call call, std::function<void(CabinetReply)> done, Fail fail);
    /// Waits `seconds` (as options.pollWait makes them) off the queue, then continues on
    /// it; the task's cancellation cuts the wait short.
    void sleep(const platform::TaskHandle& task, int seconds, std::function<void()> then);

    // ---- the operations, started on the queue ----
    void beginPairing(const platform::TaskHandle& task, Report<OmbriskSession::Pairing> report);
    void waitForApproval(const platform::TaskHandle& task, Report<std::string> report);
    void disconnect(Report<bool> report);
    void get(std::string path, CabinetQuery query, const platform::TaskHandle& task, Report<std::string> report);
    void ownImages(const platform::TaskHandle& task, Report<OmbriskImages> report);
    void doctorImages(int64_t patientID, const platform::TaskHandle& task, Report<OmbriskImages> report);
    void download(std::string path, std::filesystem::path destination, std::optional<int64_t> expectedBytes,
                  std::optional<std::string> expectedSHA256, const platform::TaskHandle& task, Report<bool> report);
    void chartLantrel(std::optional<int64_t> patientID, bool rehearsal, const platform::TaskHandle& task,
                      Report<LantrelChart> report);

private:
    void poll(const platform::TaskHandle& task, Ticket ticket, uint64_t epoch, Fail fail,
              std::function<void(std::string)> done);
    void transfer(const platform::TaskHandle& task, std::string path, std::filesystem::path destination,
                  CabinetOutput output, uint64_t scope, Report<bool> report);

    uint64_t nextTransfer_ = 1;
    std::shared_ptr<platform::SerialQueue> queue_;  // last: its thread starts after the state exists
};

/// Runs `body`; whatever it throws goes to `fail`.
template <class Body>
void guarded(const Fail& fail, Body&& body) {
    try {
        body();
    } catch (...) {
        fail(std::current_exception());
    }
}

}  // namespace varnholt::cabinet_session
