#pragma once
// The single-instance guard. The first process of a user takes an exclusive advisory
// lock on ".main-process.lock" in the support folder and keeps it until it ends (the
// system drops it with the descriptor, after a crash too). A later start finds the lock
// held, asks the running instance to show itself and ends with status 0; any other
// failure shows an alert and ends with status 1. Plain POSIX: it runs before the Qt
// application object exists, so a second start never builds a window.
#include <QString>

#include <functional>
#include <string>

#include "platform/start_failure.h"

namespace varnholt {

inline constexpr char kMainProcessLockName[] = ".main-process.lock";
/// The alert of a failed guard; the cause is not shown.
inline constexpr char kLockFailureTitle[] = "Не удалось запустить Ombrisk Lantrel";
inline constexpr char kLockFailureText[] =
    "Не удалось заблокировать повторный запуск. Проверьте доступ к папке поддержки приложения.";

enum class LockOutcome { held, heldElsewhere, failed };

struct LockAttempt {
    LockOutcome outcome = LockOutcome::failed;
    /// The open, locked descriptor when `held`; -1 otherwise (nothing is left open).
    int descriptor = -1;
    /// errno of the failing step when `failed`.
    int error = 0;
};

/// Opens the support folder `folder` as openOwnFolder does (missing levels made 0700, an
/// existing one of ours set to 0700; a link or another account's folder is refused), opens
/// its ".main-process.lock" (read-write, created 0600, never through a link, close-on-exec)
/// and takes flock(LOCK_EX | LOCK_NB). Each call opens the file anew, so two calls in one
/// process contend like two processes.
LockAttempt lockMainProcess(const std::string& folder);

/// What a start does besides taking the lock; replaced by tests.
struct PrimaryOutlets {
    /// The folder of the lock file; empty when none is known.
    std::function<QString()> supportFolder = supportDirectory;
    /// Asks the running instance to come forward (a second start).
    std::function<void()> revealRunningInstance;
    /// The alert and the process's end (status 0 after a reveal, 1 after a failure).
    StartFailureOutlets outlets;

    static QString supportDirectory();
};

enum class PrimaryOutcome { primary, revealed, failed };

/// The descriptor of the held lock: -1 until this process holds it; never closed.
struct MainProcessLock {
    int descriptor = -1;
};
/// The lock of this process.
MainProcessLock& processLock();

/// Returns `primary` once `lock` holds the lock (at once when it does already). Otherwise
/// the process ends through `outlets.outlets.exitProcess`: after revealing the running
/// instance with status 0 (`revealed`), after the alert with status 1 (`failed`); the
/// outcome comes back only where a test's exit hook returns.
PrimaryOutcome requirePrimary(MainProcessLock& lock, const PrimaryOutlets& outlets);

}  // namespace varnholt
