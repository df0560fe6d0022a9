#include "workspace/dicom_scratch.h"

#include "dicom/dicom_error.h"
#include "platform/remove_tree.h"
#include "support/private_files.h"
#include "support/uuid_value.h"

#include <QStandardPaths>
#include <QUuid>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace varnholt {
namespace {

constexpr char kBaseName[] = "org.varnholt.Lantrel.dicom";
constexpr char kLockName[] = ".session";

std::string newUUIDText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

void closeIfOpen(int fd) {
    if (fd >= 0) ::close(fd);
}

/// Creates `path` and its missing parents with permissions 0700 and opens it; -1 unless
/// it is a real folder (not a link), owned by this user and closed to everybody else.
int openPrivateFolder(const std::filesystem::path& path) {
    try {
        return openOwnFolder(path, LooseFolder::refuse, "cannot open the scratch folder");
    } catch (const std::filesystem::filesystem_error&) {
        return -1;
    }
}

/// Locks a new, still unnamed lock file and only then gives it its name, so that the sweep
/// of another process starting at the same moment can never find it unlocked. Where the
/// file system has no unnamed files, the file is created under its name and locked at once.
int createLockedSessionFile(int folderFD) {
    int fd = ::openat(folderFD, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::flock(fd, LOCK_EX) == 0 && ::linkat(AT_FDCWD, self.c_str(), folderFD, kLockName, AT_SYMLINK_FOLLOW) == 0)
            return fd;
        ::close(fd);
    }
    fd = ::openat(folderFD, kLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    return fd;
}

/// Whether the process folder `name` in the open base belongs to no living process: its
/// ".session" exists and nobody holds its lock. The caller removes it while `lock` is held.
bool lockStaleFolder(int baseFD, const char* name, int& lock) {
    const int folderFD = ::openat(baseFD, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFD < 0) return false;
    lock = ::openat(folderFD, kLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(folderFD);
    if (lock < 0) return false;
    return ::flock(lock, LOCK_EX | LOCK_NB) == 0;
}

/// The scratch objects whose folders go when the process exits. Never destroyed, so the
/// exit handler finds it whatever order static objects are torn down in.
struct ExitList {
    std::mutex mutex;
    std::vector<const DICOMScratch*> scratches;
};

ExitList& exitList() {
    static ExitList* list = new ExitList;
    return *list;
}

void removeFoldersAtExit() {
    ExitList& list = exitList();
    const std::lock_guard lock(list.mutex);
    for (const DICOMScratch* scratch : list.scratches) scratch->removeFolder();
}

void removeAtExit(const DICOMScratch* scratch) {
    static std::once_flag registered;
    ExitList& list = exitList();
    std::call_once(registered, [] { std::atexit(removeFoldersAtExit); });
    const std::lock_guard lock(list.mutex);
    list.scratches.push_back(scratch);
}

void keepAtExit(const DICOMScratch* scratch) {
    ExitList& list = exitList();
    const std::lock_guard lock(list.mutex);
    std::erase(list.scratches, scratch);
}

std::filesystem::path userCacheFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) return std::filesystem::path(cache.toStdString());
    std::error_code error;
    return std::filesystem::temp_directory_path(error);
}

}  // namespace

std::filesystem::path scratchBase(const char* runtimeFolder, const std::filesystem::path& cacheFolder) {
    if (runtimeFolder != nullptr && *runtimeFolder != '\0') {
        const std::filesystem::path runtime(runtimeFolder);
        std::error_code error;
        if (runtime.is_absolute() && std::filesystem::is_directory(runtime, error)) return runtime / kBaseName;
    }
    return cacheFolder / kBaseName;
}

DICOMScratch& DICOMScratch::shared() {
    static DICOMScratch* const instance =
        new DICOMScratch(scratchBase(std::getenv("XDG_RUNTIME_DIR"), userCacheFolder()));
    return *instance;
}

DICOMScratch::DICOMScratch(const std::filesystem::path& base) {
    openBase(base);
    sweepStaleFolders();
    createProcessFolder();
    removeAtExit(this);
}

DICOMScratch::~DICOMScratch() {
    keepAtExit(this);
    removeFolder();
    closeIfOpen(lockFD_);
    closeIfOpen(folderFD_);
    closeIfOpen(baseFD_);
}

void DICOMScratch::openBase(const std::filesystem::path& base) {
    baseFD_ = openPrivateFolder(base);
    if (baseFD_ >= 0) {
        folder_ = base;
        return;
    }
    // The base exists but is not ours alone: a link, a folder of another account or one that
    // others may read or write. Whoever prepared it could read or swap the studies we unpack,
    // so it is left alone (its contents too: nothing in it is swept) and this process works
    // in a new folder that only it knows, made with a random name and permissions 0700. In
    // the shared temporary folder nobody else can rename or remove it.
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    std::string pattern = ((error ? std::filesystem::path("/tmp") : temporary) / kBaseName).string() + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        folder_ = base;
        return;
    }
    ownBase_ = pattern;
    folder_ = pattern;
    baseFD_ = openPrivateFolder(pattern);
}

void DICOMScratch::sweepStaleFolders() const {
    if (baseFD_ < 0) return;
    for (const std::string& name : platform::entryNames(baseFD_)) {
        if (!UUID::parse(name)) continue;
        int lock = -1;
        if (lockStaleFolder(baseFD_, name.c_str(), lock)) platform::removeTreeAt(baseFD_, name.c_str());
        closeIfOpen(lock);
    }
}

void DICOMScratch::createProcessFolder() {
    const std::string name = newUUIDText();
    folder_ /= name;
    if (baseFD_ < 0 || ::mkdirat(baseFD_, name.c_str(), 0700) != 0) return;
    folderFD_ = ::openat(baseFD_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFD_ >= 0) lockFD_ = createLockedSessionFile(folderFD_);
}

std::filesystem::path DICOMScratch::makeJobFolder() const {
    const std::string name = newUUIDText();
    const std::filesystem::path job = folder_ / name;
    if (folderFD_ < 0 || ::mkdirat(folderFD_, name.c_str(), 0700) != 0)
        throw DICOMError(
            "Не удалось создать временную папку для исследования. Проверьте свободное место на диске и права доступа "
            "к временной папке.");
    return job;
}

void DICOMScratch::removeFolder() const {
    if (baseFD_ >= 0 && folderFD_ >= 0) platform::removeTreeAt(baseFD_, folder_.filename().c_str());
    if (ownBase_) ::rmdir(ownBase_->c_str());
}

}  // namespace varnholt
