#pragma once
// A cabinet session on the loopback stand-in over TLS, with short time limits, a clock the
// test may stop, and poll waits of a few milliseconds whose asked-for seconds are recorded.
// Every operation is awaited on the Qt event loop.
#include <gtest/gtest.h>

#include <QObject>
#include <atomic>
#include <chrono>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../spin_until.h"
#include "cabinet/ombrisk_session.h"
#include "cabinet/session_failure.h"
#include "cabinet_standin.h"
#include "platform/tasks/task_handle.h"
#include "support/cancelled.h"

namespace varnholt::test {

// How an operation ended. Until done is set, value and error are both empty, so a timed-out wait
// shows neither.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;

    // Rethrows the stored exception to learn its type. Success and exceptions other than
    // SessionError both give nullopt, so comparing the result with a SessionFailure fails for them
    // too.
    std::optional<SessionFailure> failure() const {
        if (!error) return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const SessionError& failure) {
            return failure.failure();
        } catch (...) {
            return std::nullopt;
        }
    }
    bool cancelled() const { return isCancellation(error); }
};

/// "2026-12-20T09:15:00Z".
inline std::string internetDate(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm parts{};
    // The format ends in a literal Z, so the parts must be UTC, not local time. The text has 20
    // characters and its terminator, which fit in 32.
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

class CabinetSessionTest : public ::testing::Test {
protected:
    // Declared before session, so it is destroyed after the fixture's own reference to the session
    // is released.
    CabinetStandIn standIn;
    QObject receiver;

private:
    /// What the session's clock and poll waits read. A session's work on the pool may
    /// outlive the test that made it, so they share this with the fixture rather than
    /// reach into it.
    struct SessionClock {
        std::optional<std::chrono::system_clock::time_point> stopped;
        std::chrono::milliseconds pause{3};
        std::mutex waitsMutex;
        std::vector<int> waits;
    };
    // Must stay ahead of stoppedClock and pollPause, which bind to its fields while the fixture is
    // being constructed.
    const std::shared_ptr<SessionClock> clock_ = std::make_shared<SessionClock>();

protected:
    /// When set, the session's clock stands here.
    std::optional<std::chrono::system_clock::time_point>& stoppedClock = clock_->stopped;
    // The time a poll really pauses, whatever number of seconds the session asked for.
    std::chrono::milliseconds& pollPause = clock_->pause;
    std::shared_ptr<OmbriskSession> session;

    CabinetSessionOptions options(CabinetEndpoint endpoint) {
        CabinetSessionOptions made;
        made.endpoint = std::move(endpoint);
        made.timeouts.stall = std::chrono::milliseconds(3000);
        made.timeouts.revokeStall = std::chrono::milliseconds(1000);
        made.timeouts.exchange = std::chrono::milliseconds(8000);
        made.timeouts.download = std::chrono::milliseconds(15000);
        // The clock is read at each call, so setting stoppedClock in the middle of a test also
        // moves a session made earlier. The lambda holds the shared block and not the fixture.
        made.now = [clock = clock_] { return clock->stopped ? *clock->stopped : std::chrono::system_clock::now(); };
        made.pollWait = [clock = clock_](int seconds) {
            // Appending and the copy made by waits() take the same mutex, because a poll may ask
            // for its wait off the test's thread.
            std::lock_guard lock(clock->waitsMutex);
            clock->waits.push_back(seconds);
            return clock->pause;
        };
        return made;
    }

    // A test may replace this session with another one built from options(). They all share
    // clock_, so the recorded waits add up across sessions.
    void SetUp() override { session = OmbriskSession::make(options(standIn.endpoint())); }

    std::vector<int> waits() {
        std::lock_guard lock(clock_->waitsMutex);
        return clock_->waits;
    }

    template <class T, class Start>
    Outcome<T> await(Start start) {
        // Shared with both callbacks, so one that arrives after the spin has given up still writes
        // to live memory.
        auto outcome = std::make_shared<Outcome<T>>();
        start([outcome](T value) { outcome->value = std::move(value), outcome->done = true; },
              [outcome](std::exception_ptr error) { outcome->error = error, outcome->done = true; });
        // A timeout is recorded as a test failure but does not stop here: the caller gets an
        // Outcome with done still false.
        EXPECT_TRUE(spinUntil([&] { return outcome->done; }));
        return *outcome;
    }

    Outcome<OmbriskSession::Pairing> beginPairing(platform::TaskHandle task = platform::TaskHandle::make()) {
        return await<OmbriskSession::Pairing>(
            [&](auto onValue, auto onError) { session->beginPairing(&receiver, task, onValue, onError); });
    }
    Outcome<std::string> waitForApproval(platform::TaskHandle task = platform::TaskHandle::make()) {
        return await<std::string>(
            [&](auto onValue, auto onError) { session->waitForApproval(&receiver, task, onValue, onError); });
    }
    Outcome<std::string> get(const std::string& path, CabinetQuery query = {},
                             platform::TaskHandle task = platform::TaskHandle::make()) {
        return await<std::string>(
            [&](auto onValue, auto onError) { session->get(path, query, &receiver, task, onValue, onError); });
    }
    Outcome<OmbriskImages> doctorImages(int64_t patient) {
        return await<OmbriskImages>([&](auto onValue, auto onError) {
            session->doctorImages(patient, &receiver, platform::TaskHandle::make(), onValue, onError);
        });
    }
    Outcome<OmbriskImages> ownImages() {
        return await<OmbriskImages>([&](auto onValue, auto onError) {
            session->ownImages(&receiver, platform::TaskHandle::make(), onValue, onError);
        });
    }
    Outcome<bool> download(const std::string& path, const std::filesystem::path& destination,
                           std::optional<int64_t> bytes, std::optional<std::string> sha256) {
        return await<bool>([&](auto onValue, auto onError) {
            // Success carries no value here, so the wrapper supplies true. That lets a test tell
            // success from a timeout by looking at value.
            session->download(
                path, destination, bytes, sha256, &receiver, platform::TaskHandle::make(), [onValue] { onValue(true); },
                onError);
        });
    }
    /// Starts a download and returns at once: its outcome fills in when it ends.
    std::shared_ptr<Outcome<bool>> startDownload(const std::string& path, const std::filesystem::path& destination,
                                                 std::optional<int64_t> bytes, std::optional<std::string> sha256) {
        // Unlike download(), success sets only done and leaves value empty. Check done together
        // with an empty error.
        auto outcome = std::make_shared<Outcome<bool>>();
        session->download(
            path, destination, bytes, sha256, &receiver, platform::TaskHandle::make(),
            [outcome] { outcome->done = true; },
            [outcome](std::exception_ptr error) { outcome->error = error, outcome->done = true; });
        return outcome;
    }
    bool disconnect() {
        // The session reports the end of a disconnect through one callback with a bool and has no
        // error path. A timeout leaves no value and reads as false.
        return await<bool>([&](auto onValue, auto) { session->disconnect(&receiver, onValue); }).value.value_or(false);
    }

    /// Pairs with `account` (approved before the first poll) and reads its capabilities.
    void connect(const StandInAccount& account) {
        const auto pairing = beginPairing();
        ASSERT_TRUE(pairing.value) << "pairing failed";
        standIn.approve(standIn.pairs().back(), account);
        const auto subject = waitForApproval();
        ASSERT_EQ(subject.value, account.subject);
        // This read also leaves a capabilities request on record, which tests use later for its
        // Cookie header and count as the first read.
        ASSERT_TRUE(get("/api/native/v1/capabilities/").value) << "capabilities not read";
    }

    /// The requests the stand-in received to `path` (query left out).
    std::vector<RecordedRequest> requestsTo(std::string_view path) const {
        std::vector<RecordedRequest> found;
        // Without a query, find gives npos and substr keeps the whole target, so both forms are
        // compared by path alone.
        for (const RecordedRequest& request : standIn.requests())
            if (std::string_view(request.target).substr(0, request.target.find('?')) == path) found.push_back(request);
        return found;
    }
    /// The Cookie header of a recorded request; empty when none was sent.
    static std::string cookieHeader(const RecordedRequest& request) {
        for (const auto& [name, value] : request.headers)
            if (name == "Cookie" || name == "cookie") return value;
        return {};
    }
};

}  // namespace varnholt::test
