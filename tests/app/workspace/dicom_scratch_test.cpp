/*
 * Exercises the temporary folder tree that a process keeps below a base folder. Constructing a
 * DICOMScratch checks the base, sweeps folders left by dead processes and makes a private folder
 * of its own with a locked .session file; job folders go inside it, and destruction or program
 * exit removes it. Whether a neighbour is alive is told by the flock on its .session, so the
 * helpers either probe that lock or hold it from a forked process. Leftovers and foreign locks
 * have to be in place before the instance is constructed, because the sweep runs in the
 * constructor.
 */
#include "workspace/dicom_scratch.h"

#include "dicom/dicom_error.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace varnholt {

namespace fs = std::filesystem;
using varnholt::DICOMScratch;

namespace {

constexpr char kStale[] = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";
// Differs from kStale in its last digit as well as in case, so the two remain separate folders
// even where file names ignore case.
constexpr char kLowerCaseStale[] = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0fa";
constexpr char kAlive[] = "11111111-2222-4333-8444-555555555555";
constexpr char kNoSession[] = "22222222-3333-4444-8555-666666666666";
constexpr char kLinkedSession[] = "33333333-4444-4555-8666-777777777777";
constexpr char kLinkToFolder[] = "44444444-5555-4666-8777-888888888888";

// Uses lstat, so a link is judged itself and not its target. A path that cannot be read gives
// 07777, which matches none of the expected modes and so fails the check. The mask keeps the
// set-id and sticky bits, so 0700 also means that none of those is set.
mode_t permissions(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 07777;
    return info.st_mode & 07777;
}

// The stream is a temporary: the file is flushed and closed when the statement ends, before a
// following step looks at it.
void writeFile(const fs::path& path, const std::string& text = "x") { std::ofstream(path) << text; }

// Missing parents are made too, and an existing folder is accepted. The .session file is empty and
// unlocked, as a crashed process would leave it.
void makeFolder(const fs::path& path, bool withSession) {
    fs::create_directories(path);
    if (withSession) writeFile(path / ".session", "");
}

// Accepts upper-case digits only and must match the whole name, so braces or a suffix are refused.
// This is the form of newly made folders; the sweep also takes lower-case names.
bool isUUIDName(const std::string& name) {
    static const std::regex pattern("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    return std::regex_match(name, pattern);
}

/// Whether somebody holds the lock of `file`: a new open file description is refused.
bool lockIsHeld(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // LOCK_NB returns at once where a plain request would wait for the holder. If the lock is
    // granted after all, closing the descriptor gives it back.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

/// A second process that holds an exclusive lock on a file until it is released.
class LockingProcess {
public:
    // Two pipes tie the processes together: `ready` carries one status byte from the child, and
    // the end of file on `release` tells the child to leave.
    explicit LockingProcess(const fs::path& file) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {  // only async-signal-safe calls in the child
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(file.c_str(), O_RDWR);
            const char status = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
            if (::write(ready[1], &status, 1) != 1) ::_exit(1);
            char byte;
            // Blocks until every write end of `release` is closed. The child closed its own copy
            // above; with that still open, read would never return 0 and the child would never
            // exit.
            while (::read(release[0], &byte, 1) > 0) {}
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char status = 'n';
        // Waits until the child has tried the lock, so the caller never races it. Should the child
        // die first, read returns 0, since the parent has closed its own write end, and locked_
        // stays false.
        locked_ = ::read(ready[0], &status, 1) == 1 && status == 'y';
        ::close(ready[0]);
    }
    // Closing the pipe must come before waitpid: the child leaves only on that end of file, so the
    // reverse order would wait forever.
    ~LockingProcess() {
        if (release_ >= 0) ::close(release_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool locked() const { return locked_; }

private:
    // The -1 values let the destructor skip its work when the pipes could not be made; a failed
    // fork leaves pid_ at -1 too.
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

class DICOMScratchTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root_.isValid()); }
    fs::path root() const { return fs::path(root_.path().toStdString()); }
    // Only names the path. Nothing exists there until makeBase or a DICOMScratch creates it.
    fs::path base() const { return root() / "org.varnholt.Lantrel.dicom"; }
    /// The base as an earlier process of ours left it.
    void makeBase() const {
        fs::create_directory(base());
        // The mode of a new folder depends on the umask, so it is set explicitly to 0700; a base
        // open to group or others would be refused.
        fs::permissions(base(), fs::perms::owner_all, fs::perm_options::replace);
    }

private:
    // Removes the whole tree when the fixture is destroyed, which is after the locals of the test
    // body are gone.
    QTemporaryDir root_;
};

TEST_F(DICOMScratchTest, SetUpMakesALockedPrivateProcessFolder) {
    DICOMScratch scratch(base());

    EXPECT_EQ(permissions(base()), 0700u);
    EXPECT_EQ(scratch.folder().parent_path(), base());
    EXPECT_TRUE(isUUIDName(scratch.folder().filename().string()));
    EXPECT_EQ(permissions(scratch.folder()), 0700u);
    const fs::path session = scratch.folder() / ".session";
    // symlink_status does not follow links, so a link to a regular file would fail here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(session)));
    EXPECT_EQ(permissions(session), 0600u);
    EXPECT_GE(scratch.lockFD(), 0);
    EXPECT_TRUE(lockIsHeld(session));
}

TEST_F(DICOMScratchTest, JobFoldersAreNewPrivateUUIDFolders) {
    DICOMScratch scratch(base());
    const fs::path first = scratch.makeJobFolder();
    const fs::path second = scratch.makeJobFolder();

    EXPECT_NE(first, second);
    for (const fs::path& job : {first, second}) {
        EXPECT_EQ(job.parent_path(), scratch.folder());
        EXPECT_TRUE(isUUIDName(job.filename().string())) << job;
        EXPECT_EQ(permissions(job), 0700u) << job;
    }
}

TEST_F(DICOMScratchTest, AJobFolderOutsideAnExistingProcessFolderIsAnError) {
    DICOMScratch scratch(base());
    // With its parent gone, makeJobFolder has to throw and not recreate the process folder, which
    // would then have no locked .session.
    fs::remove_all(scratch.folder());
    try {
        scratch.makeJobFolder();
        ADD_FAILURE() << "a job folder was made";
    } catch (const DICOMError& error) {
        EXPECT_STREQ(error.what(),
                     "Не удалось создать временную папку для исследования. Проверьте свободное место на диске и "
                     "права доступа к временной папке.");
    }
}

TEST_F(DICOMScratchTest, SweepRemovesOnlyFoldersNoLivingProcessHolds) {
    // The target of both links planted below. It has a .session of its own, so a sweep that
    // followed a link would find something that looks like a stale folder.
    const fs::path outside = root() / "outside";
    makeFolder(outside, true);
    writeFile(outside / "study.dcm");

    makeBase();
    // A crashed process: unlocked lock file, job folders, a link leading out of the tree.
    makeFolder(base() / kStale / "JOB", true);
    // makeFolder put its .session inside JOB, so the process folder still needs the one the sweep
    // looks at.
    writeFile(base() / kStale / ".session", "");
    writeFile(base() / kStale / "JOB" / "image.dcm");
    fs::create_directory_symlink(outside, base() / kStale / "JOB" / "link");
    makeFolder(base() / kLowerCaseStale, true);
    makeFolder(base() / kAlive, true);
    makeFolder(base() / kNoSession, false);
    makeFolder(base() / kLinkedSession, false);
    fs::create_symlink(outside / ".session", base() / kLinkedSession / ".session");
    fs::create_directory_symlink(outside, base() / kLinkToFolder);
    makeFolder(base() / "not-a-uuid", true);
    makeFolder(base() / "{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}", true);
    writeFile(base() / "notes.txt");

    // The lock must be held before the DICOMScratch below is constructed, or kAlive would look as
    // dead as kStale.
    LockingProcess alive(base() / kAlive / ".session");
    ASSERT_TRUE(alive.locked());
    DICOMScratch scratch(base());

    const struct {
        std::string name;
        bool stays;
    } cases[] = {
        {kStale, false},        {kLowerCaseStale, false},
        {kAlive, true},         {kNoSession, true},
        {kLinkedSession, true}, {kLinkToFolder, true},
        {"not-a-uuid", true},   {"{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}", true},
        {"notes.txt", true},
    };
    // Looks at the entry itself, so kLinkToFolder counts as present only while the link is still
    // there.
    for (const auto& entry : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(base() / entry.name)), entry.stays) << entry.name;
    EXPECT_TRUE(fs::exists(base() / kAlive / ".session"));
    EXPECT_TRUE(fs::exists(outside / "study.dcm")) << "the sweep followed a link";
    EXPECT_TRUE(fs::exists(outside / ".session"));
}

TEST_F(DICOMScratchTest, ALivingProcessFolderSurvivesAnotherSetUp) {
    DICOMScratch first(base());
    const fs::path job = first.makeJobFolder();
    {
        // This sweep meets a lock held by the same process. flock belongs to the open file
        // description, so a second descriptor is refused here as well.
        DICOMScratch second(base());
        EXPECT_NE(second.folder(), first.folder());
        EXPECT_TRUE(fs::exists(job));
    }
    EXPECT_TRUE(fs::exists(job));
}

TEST_F(DICOMScratchTest, TheProcessFolderGoesWithTheInstance) {
    fs::path folder;
    {
        DICOMScratch scratch(base());
        folder = scratch.folder();
        // A file inside a job folder makes the removal recursive; an empty folder would prove
        // less.
        writeFile(scratch.makeJobFolder() / "image.dcm");
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(base()));
}

TEST_F(DICOMScratchTest, AHostileBaseIsRefused) {
    // The target of the link case. It would pass as a base by its owner and mode, so only the link
    // itself can be the reason for refusal.
    const fs::path ours = root() / "ours";
    makeFolder(ours, false);
    fs::permissions(ours, fs::perms::owner_all);
    const struct {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        bool needsRoot;
    } cases[] = {
        {"group-writable",
         [](const fs::path& b) {
             // The chmod after it sets the exact mode, which the umask could otherwise narrow to
             // an acceptable one.
             makeFolder(b, false);
             ::chmod(b.c_str(), 0770);
         },
         false},
        {"readable by others",
         [](const fs::path& b) {
             makeFolder(b, false);
             ::chmod(b.c_str(), 0755);
         },
         false},
        {"a link to our own private folder", [&](const fs::path& b) { fs::create_directory_symlink(ours, b); }, false},
        {"a file", [](const fs::path& b) { writeFile(b); }, false},
        {"another account's folder",
         [](const fs::path& b) {
             makeFolder(b, false);
             ::chmod(b.c_str(), 0700);
             if (::chown(b.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
         },
         true},
    };
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        if (hostile.needsRoot && ::geteuid() != 0) continue;  // only root can give a folder away
        const fs::path base = root() / (std::string("base-") + hostile.name);
        hostile.prepare(base);
        // False for the link case, so nothing is planted through the link and `ours` can be
        // expected empty at the end.
        const bool isFolder = fs::is_directory(fs::symlink_status(base));
        // An unlocked UUID folder is just what a sweep removes, so its survival shows that the
        // refused base was left alone.
        if (isFolder) makeFolder(base / kStale, true);

        fs::path fallback;
        {
            DICOMScratch scratch(base);
            fallback = scratch.folder().parent_path();
            EXPECT_NE(fallback, base);
            // canonical resolves links, so a fallback that reached `ours` by another path would
            // still be noticed.
            EXPECT_NE(fs::canonical(fallback), fs::canonical(ours));
            EXPECT_EQ(permissions(fallback), 0700u);
            EXPECT_EQ(permissions(scratch.folder()), 0700u);
            EXPECT_EQ(permissions(scratch.folder() / ".session"), 0600u);
            EXPECT_NO_THROW(scratch.makeJobFolder());
        }
        if (isFolder) {
            EXPECT_TRUE(fs::exists(base / kStale)) << "a refused base was swept";
        }
        EXPECT_TRUE(fs::is_empty(ours));
        // Unlike an accepted base, which stays for later processes, a fallback base goes with its
        // instance.
        EXPECT_FALSE(fs::exists(fallback)) << "the fresh base outlived the process folder";
    }
}

TEST(DICOMScratchExit, ANormalExitRemovesTheProcessFolder) {
    // The child is a new run of this test program (not a bare fork of a process with
    // threads), so its exit runs exactly what a normal program exit runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child inherits the base through the environment: it runs this test from the start.
    constexpr char kBaseVariable[] = "VARNHOLT_TEST_SCRATCH_EXIT_BASE";
    std::optional<QTemporaryDir> root;  // made by the parent only
    if (std::getenv(kBaseVariable) == nullptr) {
        root.emplace();
        ASSERT_TRUE(root->isValid());
        ::setenv(kBaseVariable, (root->path() + "/org.varnholt.Lantrel.dicom").toUtf8().constData(), 1);
    }
    const fs::path exitBase = std::getenv(kBaseVariable);
    // std::exit does not destroy automatic objects, so the destructor of `scratch` does not run
    // here and the removal has to come from what runs at exit. The child records the folder name
    // in the base, outside the folder being removed, for the parent to read. Status 0 requires
    // that .session existed just before the exit.
    EXPECT_EXIT(
        {
            DICOMScratch scratch(exitBase);
            writeFile(scratch.makeJobFolder() / "image.dcm");
            writeFile(exitBase / "folder.txt", scratch.folder().string());
            std::exit(fs::exists(scratch.folder() / ".session") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    ::unsetenv(kBaseVariable);

    std::string folder;
    std::ifstream record(exitBase / "folder.txt");
    std::getline(record, folder);
    // An empty path does not exist either, so without this check a missing record would satisfy
    // the last expectation.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(fs::path(folder).parent_path(), exitBase);
    EXPECT_FALSE(fs::exists(folder));
}

TEST(ScratchBase, PrefersAnExistingAbsoluteRuntimeFolder) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // A named string, because the table keeps only the c_str() pointers and both strings must
    // outlive it.
    const std::string folder = runtime.path().toStdString();
    const std::string file = folder + "/file";
    writeFile(file);
    const fs::path cache = "/home/someone/.cache";
    const struct {
        const char* runtime;
        fs::path base;
    } cases[] = {
        {folder.c_str(), fs::path(folder) / "org.varnholt.Lantrel.dicom"},
        {nullptr, cache / "org.varnholt.Lantrel.dicom"},
        {"", cache / "org.varnholt.Lantrel.dicom"},
        {"run/user/1000", cache / "org.varnholt.Lantrel.dicom"},
        {"/nonexistent/runtime", cache / "org.varnholt.Lantrel.dicom"},
        {file.c_str(), cache / "org.varnholt.Lantrel.dicom"},
    };
    // Only an absolute path to an existing folder wins. Unset, empty, relative, missing and
    // plain-file values all lead to the cache folder, which itself need not exist, as only a path
    // is computed.
    for (const auto& row : cases)
        EXPECT_EQ(varnholt::scratchBase(row.runtime, cache), row.base) << (row.runtime ? row.runtime : "(unset)");
}

}  // namespace

}  // namespace varnholt
