#pragma once
// The only client of the cabinet service. It pairs this desktop with an account through an
// approval page the user opens in the browser, then holds in memory only the account's
// subject, its roles, the two session cookies and the CSRF token, reads allow-listed paths,
// lists and downloads the files the account may fetch, and ends with a revocation.
//
// All state lives on the session's own serial queue. Operations interleave only where they
// wait: each transfer runs on a pool thread and the operation resumes on the queue, so a
// disconnect() runs while waitForApproval() sleeps. Every operation reports once, on the
// receiver's thread, and not at all when the receiver is gone: its value, or an
// exception_ptr holding SessionError, CabinetReadError (readers run by get) or Cancelled.
// Cancelling the task, or clear() renewing the epoch, ends an operation with Cancelled.
#include <QObject>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cabinet/allowed_paths.h"
#include "cabinet/cabinet_endpoint.h"
#include "cabinet/cabinet_exchange.h"
#include "cabinet/cabinet_records.h"
#include "cabinet/lantrel_chart.h"
#include "cabinet/ombrisk_images.h"
#include "platform/tasks/task_handle.h"

namespace varnholt {

struct CabinetSessionOptions {
    CabinetEndpoint endpoint = configuredCabinetEndpoint();
    CabinetTimeouts timeouts;
    std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
    /// How long the poll's wait of `seconds` lasts (tests shorten it).
    std::function<std::chrono::milliseconds(int seconds)> pollWait = [](int seconds) {
        return std::chrono::milliseconds(seconds * 1000LL);
    };
};

class OmbriskSession : public std::enable_shared_from_this<OmbriskSession> {
public:
    struct Pairing {
        std::string approvalURL;
        std::chrono::system_clock::time_point expiresAt;
    };
    using OnError = std::function<void(std::exception_ptr)>;

    /// Sessions are shared: each running operation keeps its session alive until it reports.
    static std::shared_ptr<OmbriskSession> make(CabinetSessionOptions options = {});
    ~OmbriskSession();
    OmbriskSession(const OmbriskSession&) = delete;
    OmbriskSession& operator=(const OmbriskSession&) = delete;

    const CabinetEndpoint& endpoint() const;

    void beginPairing(QObject* receiver, const platform::TaskHandle& task, std::function<void(Pairing)> onValue,
                      OnError onError);
    /// Reports the approving account's subject.
    void waitForApproval(QObject* receiver, const platform::TaskHandle& task,
                         std::function<void(std::string)> onValue, OnError onError);
    /// The body of an allow-listed read (a pain-history path may carry its query inline).
    void get(std::string path, CabinetQuery query, QObject* receiver, const platform::TaskHandle& task,
             std::function<void(std::string)> onValue, OnError onError);
    void ownImages(QObject* receiver, const platform::TaskHandle& task, std::function<void(OmbriskImages)> onValue,
                   OnError onError);
    void doctorImages(int64_t patientID, QObject* receiver, const platform::TaskHandle& task,
                      std::function<void(OmbriskImages)> onValue, OnError onError);
    /// On success the file exists at `destination`; on any failure nothing this call made
    /// is left there.
    void download(std::string path, std::filesystem::path destination, std::optional<int64_t> expectedBytes,
                  std::optional<std::string> expectedSHA256, QObject* receiver, const platform::TaskHandle& task,
                  std::function<void()> onDone, OnError onError);
    /// The protected web chart: the signed-in patient's own (no `patientID`), or a doctor's
    /// chart of the patient whose chart detail was read last; "rehearsal" or "mri".
    /// Fails with sessionExpired (not signed in, a session cookie missing) or accessDenied
    /// (a role, the number or the last chart detail's patient does not fit).
    void chartLantrel(std::optional<int64_t> patientID, bool rehearsal, QObject* receiver,
                      const platform::TaskHandle& task, std::function<void(LantrelChart)> onValue, OnError onError);
    /// Clears the local state at once, then asks the service to revoke the device link;
    /// reports whether it confirmed (true also when there was no link). Never fails.
    void disconnect(QObject* receiver, std::function<void(bool)> onDone);

private:
    explicit OmbriskSession(CabinetSessionOptions options);
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace varnholt
