/*
 * Lets one process per support folder be the main one, through an flock on a file in that folder.
 * lockMainProcess makes one attempt and returns the descriptor or the error. requirePrimary keeps
 * a won descriptor in the MainProcessLock; otherwise it calls the outlets that are set, to reveal
 * the running instance and exit with 0, or to report the failure and exit with 1.
 */
#include "platform/process_lock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

#include "platform/app_paths.h"
#include "support/private_files.h"

namespace varnholt {

LockAttempt lockMainProcess(const std::string& folder) {
    int support = -1;
    int descriptor = -1;
    int failure = 0;
    try {
        support = openOwnFolder(folder, LooseFolder::tighten, "cannot open the support folder");
        descriptor = openOwnFileAt(support, kMainProcessLockName, "cannot open the lock file");
    } catch (const std::filesystem::filesystem_error& error) {
        failure = error.code().value();
    }
    if (support >= 0) ::close(support);
    if (failure != 0) return {LockOutcome::failed, -1, failure};
    // Does not wait for another holder. The lock lasts while the descriptor is open, so the caller
    // must not close it as long as it means to stay the main process.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return {LockOutcome::held, descriptor, 0};
    // Saved at once, because close() may change errno.
    const int error = errno;
    ::close(descriptor);
    if (error == EWOULDBLOCK) return {LockOutcome::heldElsewhere, -1, 0};
    return {LockOutcome::failed, -1, error};
}

QString PrimaryOutlets::supportDirectory() { return supportDir(); }

MainProcessLock& processLock() {
    static MainProcessLock lock;
    return lock;
}

PrimaryOutcome requirePrimary(MainProcessLock& lock, const PrimaryOutlets& outlets) {
    // A second attempt would open the file anew, and flock refuses that even within the same
    // process: the program would take itself for another instance.
    if (lock.descriptor >= 0) return PrimaryOutcome::primary;
    const QString folder = outlets.supportFolder ? outlets.supportFolder() : QString();
    const LockAttempt attempt =
        folder.isEmpty() ? LockAttempt{LockOutcome::failed, -1, ENOENT} : lockMainProcess(localPath(folder));
    const StartFailureOutlets& end = outlets.outlets;
    switch (attempt.outcome) {
        case LockOutcome::held:
            lock.descriptor = attempt.descriptor;
            return PrimaryOutcome::primary;
        case LockOutcome::heldElsewhere:
            if (outlets.revealRunningInstance) outlets.revealRunningInstance();
            if (end.exitProcess) end.exitProcess(0);
            return PrimaryOutcome::revealed;
        case LockOutcome::failed:
            break;
    }
    if (end.errorStream) {
        std::fprintf(end.errorStream, "varnholt: the single-instance lock failed: %s\n", std::strerror(attempt.error));
        std::fflush(end.errorStream);
    }
    if (end.showAlert) end.showAlert(QString::fromUtf8(kLockFailureTitle), QString::fromUtf8(kLockFailureText));
    if (end.exitProcess) end.exitProcess(1);
    return PrimaryOutcome::failed;
}

}  // namespace varnholt
