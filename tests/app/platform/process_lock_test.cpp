// The single-instance guard: the lock itself (two opens in one process contend like two
// processes), and the start's three outcomes with the alert and exit hooks injected.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/app_paths.h"
#include "platform/process_lock.h"

namespace varnholt {
namespace {

// The mask keeps the permission bits together with setuid, setgid and sticky, and drops the file
// type, so a result compares directly with values such as 0700u. stat follows links, so a link
// reports the mode of its target. If stat fails, the zeroed struct gives 0 and the caller's
// comparison fails as well.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Each test gets a fresh folder of its own, so locks and leftovers of one test cannot reach
// another. Descriptors handed to keep() stay open, and with them their locks, until TearDown.
class ProcessLockTest : public testing::Test {
protected:
    // The native form of a place below the test folder, for lockMainProcess and the POSIX calls;
    // folder() gives the same place as a QString for Qt. Neither creates anything.
    std::string path(const char* relative) const { return localPath(root_.filePath(QString::fromUtf8(relative))); }
    QString folder(const char* relative) const { return root_.filePath(QString::fromUtf8(relative)); }

    void TearDown() override {
        // A descriptor that a test closes itself must not go through keep(), or it would be closed
        // a second time here, when its number may already belong to another file.
        for (int descriptor : open_) ::close(descriptor);
    }
    /// Keeps a held descriptor until the test ends (a real primary never closes it).
    int keep(int descriptor) {
        // A failed attempt carries -1, so callers may pass any result through without checking it
        // first.
        if (descriptor >= 0) open_.push_back(descriptor);
        return descriptor;
    }

    QTemporaryDir root_;
    std::vector<int> open_;
};

// Contention inside one process needs a lock tied to the open file, as flock's is. Record locks
// made with fcntl belong to the process and would let the second attempt succeed.
TEST_F(ProcessLockTest, TwoOpensInOneProcessContendAndTheLockGoesWithItsDescriptor) {
    const std::string support = path("data/org.varnholt.Lantrel");
    const LockAttempt first = lockMainProcess(support);
    ASSERT_EQ(first.outcome, LockOutcome::held);
    EXPECT_EQ(lockMainProcess(support).outcome, LockOutcome::heldElsewhere);
    ::close(first.descriptor);
    // Closing the first descriptor was the only release, with no unlock call, so success here
    // shows that the lock's life is that of its descriptor.
    const LockAttempt again = lockMainProcess(support);
    EXPECT_EQ(again.outcome, LockOutcome::held);
    keep(again.descriptor);
}

TEST_F(ProcessLockTest, MissingFoldersAreMadePrivateAndExistingOnesAreLeftAsTheyAre) {
    ASSERT_EQ(::mkdir(path("shared").c_str(), 0755), 0);
    // Two levels are missing below an existing folder, so the checks cover the intermediate folder
    // "a" as well as the last one.
    const std::string support = path("shared/a/b");
    keep(lockMainProcess(support).descriptor);
    EXPECT_EQ(modeOf(path("shared")), 0755u);
    EXPECT_EQ(modeOf(path("shared/a")), 0700u);
    EXPECT_EQ(modeOf(support), 0700u);
    EXPECT_EQ(modeOf(support + "/.main-process.lock"), 0600u);
    // Without the close-on-exec flag, a program started by the application would inherit the
    // descriptor and keep the lock held after the application itself had ended.
    const int flags = ::fcntl(open_.back(), F_GETFD);
    EXPECT_TRUE(flags & FD_CLOEXEC);
}

TEST_F(ProcessLockTest, ALockFileLeftByADeadProcessDoesNotBlock) {
    const std::string support = path("support");
    ASSERT_EQ(::mkdir(support.c_str(), 0700), 0);
    // This must be the name lockMainProcess uses; with another one the child would lock an
    // unrelated file and the test would prove nothing.
    const std::string file = support + "/.main-process.lock";
    // A child takes the lock and dies holding it, as a crashed instance would.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so the destructor of the temporary folder does not run there
    // and delete what the parent still uses. Its exit status is 0 only if it really got the lock.
    if (child == 0) {
        const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
        ::_exit(descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    // Once the child is reaped its descriptors are closed, so the attempt below cannot race with a
    // lock that is still held.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Makes sure the attempt meets a leftover file and not an empty folder.
    ASSERT_TRUE(QFile::exists(QString::fromStdString(file)));
    const LockAttempt attempt = lockMainProcess(support);
    EXPECT_EQ(attempt.outcome, LockOutcome::held);
    keep(attempt.descriptor);
}

TEST_F(ProcessLockTest, ALiveProcessHoldingTheLockIsSeenAsTheRunningInstance) {
    const std::string support = path("support");
    // Two pipes keep the processes in step. On "ready" the child sends one byte once it has tried
    // the lock; "release" carries no data, and closing its write end in the parent ends the
    // child's read.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has to close its own copy of the write end of "release". Otherwise its read would
    // never see the end of the pipe, and the parent would wait for the child forever.
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        // The lock is taken after the fork. A descriptor opened before it would be shared by both
        // processes, and the lock would belong to both.
        const LockAttempt held = lockMainProcess(support);
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels back as a byte.
        const char answer = held.outcome == LockOutcome::held ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        char ignored;
        (void)!::read(release[0], &ignored, 1);  // holds the lock until the parent is done
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    // The parent has closed its write end of "ready", so a child that dies early makes the read
    // return 0 and the assertion fail instead of blocking.
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_EQ(lockMainProcess(support).outcome, LockOutcome::heldElsewhere);
    ::close(release[1]);
    // Waiting for the child guarantees that its lock is gone before the last attempt.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    const LockAttempt after = lockMainProcess(support);
    EXPECT_EQ(after.outcome, LockOutcome::held);
    keep(after.descriptor);
}

TEST_F(ProcessLockTest, FoldersThatCannotBeMadeFailWithTheirCause) {
    QFile file(folder("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A folder to ask for and the errno value the failed attempt must report.
    struct Case {
        std::string folder;
        int error;
    };
    const Case cases[] = {
        {path("plain-file"), ENOTDIR},          // the folder itself is a file
        {path("plain-file/support"), ENOTDIR},  // a file on the way
        {"relative/support", ENOENT},           // no absolute location
    };
    for (const Case& c : cases) {
        const LockAttempt attempt = lockMainProcess(c.folder);
        // These checks are not fatal, so every case runs, and the folder in the message tells
        // which one failed.
        EXPECT_EQ(attempt.outcome, LockOutcome::failed) << c.folder;
        EXPECT_EQ(attempt.error, c.error) << c.folder;
        EXPECT_EQ(attempt.descriptor, -1) << c.folder;
    }
}

// The support folder is ours alone and the lock file is never reached through a link:
// a folder of ours that others may enter is closed to them, a link or another account's
// folder is refused, and whatever a link points at stays as it was.
TEST_F(ProcessLockTest, TheSupportFolderIsOursAloneAndTheLockFileIsNoLink) {
    // Stands for what lies behind a planted link. Its mode, its content and its list of names are
    // checked after each case.
    const std::string outside = path("outside");
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    // mkdir's mode is cut down by the umask and chmod's is not, so the later comparison with 0755
    // holds whatever the umask is.
    ASSERT_EQ(::chmod(outside.c_str(), 0755), 0);
    const std::string target = outside + "/target";
    {
        // The inner block ends the file's life here, which writes "kept" out before the first case
        // reads it back.
        QFile file(QString::fromStdString(target));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    // Returns nothing, as the ASSERT macros require; a failure inside leaves the lambda, not the
    // test.
    const auto makeFolder = [](const std::string& folder, mode_t mode) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
    };
    struct Case {
        // Also the name of the support folder below the test folder, so names must be unique or
        // cases would share their state.
        const char* name;
        // Builds the state that lockMainProcess then finds; the fresh case leaves the folder
        // missing.
        std::function<void(const std::string& support)> prepare;
        int error;  // 0: the lock is held
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"FreshFolder", [](const std::string&) {}, 0},
        {"OurFolderOpenToOthers", [&](const std::string& s) { makeFolder(s, 0755); }, 0},
        {"OurLockFileOpenToOthers",
         [&](const std::string& s) {
             // The folder is already private, so the mode of the lock file is the one thing left
             // to put right, from 0644 to 0600.
             makeFolder(s, 0700);
             const std::string lock = s + "/.main-process.lock";
             ::close(::open(lock.c_str(), O_CREAT | O_WRONLY, 0644));
             ::chmod(lock.c_str(), 0644);
         },
         0},
        {"LinkAtTheFolder", [&](const std::string& s) { ASSERT_EQ(::symlink(outside.c_str(), s.c_str()), 0); }, ELOOP},
        {"LinkAtTheLockFile",
         [&](const std::string& s) {
             // The link leads to a file that exists and could be opened, so only refusing the link
             // itself gives ELOOP.
             makeFolder(s, 0700);
             ASSERT_EQ(::symlink(target.c_str(), (s + "/.main-process.lock").c_str()), 0);
         },
         ELOOP},
        {"DanglingLinkAtTheLockFile",
         [&](const std::string& s) {
             // Opening through this link with O_CREAT would create "planted" in the outside
             // folder, which is looked for after each case.
             makeFolder(s, 0700);
             ASSERT_EQ(::symlink((outside + "/planted").c_str(), (s + "/.main-process.lock").c_str()), 0);
         },
         ELOOP},
        {"AnotherAccountsFolder",
         [&](const std::string& s) {
             // The folder is made and given its mode first, and handed over last. Its mode is the
             // right one, so the owner alone is the reason for EPERM.
             makeFolder(s, 0700);
             ASSERT_EQ(::chown(s.c_str(), 65534, 65534), 0);  // nobody
         },
         EPERM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GTEST_SKIP would leave the whole test and mark it as skipped; this passes over one case.
        if (c.needsRoot && ::geteuid() != 0) continue;  // only root can give a folder away
        const std::string support = path(c.name);
        c.prepare(support);
        const LockAttempt attempt = lockMainProcess(support);
        keep(attempt.descriptor);
        if (c.error == 0) {
            EXPECT_EQ(attempt.outcome, LockOutcome::held);
            EXPECT_EQ(modeOf(support), 0700u);
            EXPECT_EQ(modeOf(support + "/.main-process.lock"), 0600u);
        } else {
            EXPECT_EQ(attempt.outcome, LockOutcome::failed);
            EXPECT_EQ(attempt.error, c.error);
            EXPECT_EQ(attempt.descriptor, -1);
        }
        EXPECT_EQ(modeOf(outside), 0755u);
        EXPECT_EQ(modeOf(target), 0644u);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(outside + "/planted")));
        // A followed link at the folder would have put the lock file here.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(outside + "/.main-process.lock")));
        QFile file(QString::fromStdString(target));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Shows that the file behind the link was neither emptied nor written to.
        EXPECT_EQ(file.readAll(), QByteArray("kept"));
    }
}

// The start with its hooks recorded.
struct StartRecord {
    int reveals = 0;
    // The statuses in call order, so {0} means exactly one exit, with success, and an empty list
    // means the start went on.
    std::vector<int> exits;
    std::vector<std::pair<QString, QString>> alerts;
    // Tells a start that stopped at the lock it already held from one that asked for the folder
    // again.
    int folderLookups = 0;
};

// The hooks keep a reference to the record, which must outlive them, and a copy of the folder. The
// recorded exit returns, unlike a real one, so requirePrimary comes back and its outcome can be
// checked.
PrimaryOutlets recordingOutlets(StartRecord& record, QString supportFolder) {
    PrimaryOutlets outlets;
    outlets.supportFolder = [&record, supportFolder] {
        ++record.folderLookups;
        return supportFolder;
    };
    outlets.revealRunningInstance = [&record] { ++record.reveals; };
    outlets.outlets.errorStream = nullptr;
    outlets.outlets.showAlert = [&record](const QString& title, const QString& text) {
        record.alerts.emplace_back(title, text);
    };
    outlets.outlets.exitProcess = [&record](int status) { record.exits.push_back(status); };
    return outlets;
}

TEST_F(ProcessLockTest, StartOutcomes) {
    QFile file(folder("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::string held = path("held");
    // Taken in this process, which is enough because two opens contend. The kept descriptor holds
    // the lock while the cases below run, and the second case asks for this same folder.
    const LockAttempt other = lockMainProcess(held);  // "another instance"
    ASSERT_EQ(other.outcome, LockOutcome::held);
    keep(other.descriptor);

    const std::pair<QString, QString> alert{QStringLiteral("Не удалось запустить Ombrisk Lantrel"),
                                            QStringLiteral("Не удалось заблокировать повторный запуск. "
                                                           "Проверьте доступ к папке поддержки приложения.")};
    struct Case {
        const char* name;
        QString folder;
        PrimaryOutcome outcome;
        int reveals;
        std::vector<int> exits;
        bool alerted;
    };
    // A start that finds a running instance reveals it and exits with 0 without an alert; one that
    // cannot lock at all alerts once and exits with 1.
    const Case cases[] = {
        {"free", folder("free"), PrimaryOutcome::primary, 0, {}, false},
        {"held by another instance", folder("held"), PrimaryOutcome::revealed, 1, {0}, false},
        {"folder is a file", folder("plain-file/support"), PrimaryOutcome::failed, 0, {1}, true},
        {"no data location", QString(), PrimaryOutcome::failed, 0, {1}, true},
    };
    for (const Case& c : cases) {
        StartRecord record;
        // A new lock for each case: one still held from "free" would make the later cases primary
        // at once.
        MainProcessLock lock;
        EXPECT_EQ(requirePrimary(lock, recordingOutlets(record, c.folder)), c.outcome) << c.name;
        EXPECT_EQ(record.reveals, c.reveals) << c.name;
        EXPECT_EQ(record.exits, c.exits) << c.name;
        // Fatal, because front() below needs an entry.
        ASSERT_EQ(record.alerts.size(), c.alerted ? 1u : 0u) << c.name;
        if (c.alerted) {
            EXPECT_EQ(record.alerts.front(), alert) << c.name;
        }
        EXPECT_EQ(lock.descriptor >= 0, c.outcome == PrimaryOutcome::primary) << c.name;
        keep(lock.descriptor);
    }
}

TEST_F(ProcessLockTest, AHeldLockIsNotTakenAgain) {
    StartRecord record;
    MainProcessLock lock;
    ASSERT_EQ(requirePrimary(lock, recordingOutlets(record, folder("support"))), PrimaryOutcome::primary);
    keep(lock.descriptor);
    // Kept to show that the second call leaves the same descriptor in place and does not open the
    // file anew.
    const int descriptor = lock.descriptor;
    // Even a folder that would fail now is not looked at: the lock is already held.
    EXPECT_EQ(requirePrimary(lock, recordingOutlets(record, QString())), PrimaryOutcome::primary);
    EXPECT_EQ(lock.descriptor, descriptor);
    // One lookup after two calls: the second returned before asking for the folder. An empty
    // folder would otherwise have led to an alert and exit status 1, as in StartOutcomes.
    EXPECT_EQ(record.folderLookups, 1);
    EXPECT_TRUE(record.exits.empty());
}

}  // namespace
}  // namespace varnholt
