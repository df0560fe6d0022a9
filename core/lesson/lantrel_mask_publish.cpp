// LantrelMaskFile::publish: the copy of a checked mask to the place the user chose.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "lesson/lantrel_mask_file.h"
#include "lesson/lantrel_mask_header.h"
#include "support/descriptor_io.h"
#include "support/file_descriptor.h"
#include "support/path_within.h"
#include "support/real_path.h"
#include "support/url_parts.h"
#include "support/uuid_value.h"

namespace varnholt {

namespace {

using Kind = LantrelMaskPublishError::Kind;

[[noreturn]] void refuse(Kind kind, const char* what) { throw LantrelMaskPublishError(kind, 0, what); }

[[noreturn]] void fail(int error, const char* what) {
    throw LantrelMaskPublishError(Kind::io, error, std::string(what) + ": " + std::strerror(error));
}

/// Where a destination URL points: the folder as written and the file's name.
struct Destination {
    std::filesystem::path folder;
    std::filesystem::path name;
};

/// The destination a URL names when a mask may be saved there by its form: a local file
/// URL without query or fragment whose last name ends in ".nii" in any case.
std::optional<Destination> destinationOf(std::string_view url) {
    const std::optional<URLParts> parts = splitURL(url);
    if (!parts || parts->query || parts->fragment) return std::nullopt;
    const std::optional<std::filesystem::path> path = localFilePath(*parts);
    if (!path) return std::nullopt;
    const std::filesystem::path name = path->filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    std::string extension = name.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension != ".nii") return std::nullopt;
    return Destination{path->parent_path(), name};
}

/// Copies the first `length` bytes of `from` to the position of `to`: inside the kernel
/// where the file systems allow it, else through a buffer. 0, or the errno of the failure;
/// a source that ends early just ends the copy (the copy's check then fails).
int copyBytes(int from, int to, std::uint64_t length) {
    off_t offset = 0;
    std::uint64_t left = length;
    bool inKernel = true;
    std::vector<char> buffer;
    while (left > 0) {
        if (inKernel) {
            const ssize_t copied = ::copy_file_range(from, &offset, to, nullptr, left, 0);
            if (copied > 0) {
                left -= static_cast<std::uint64_t>(copied);
                continue;
            }
            if (copied == 0) return 0;
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return errno;
            inKernel = false;
            buffer.resize(1 << 20);
        }
        const ssize_t got = ::pread(from, buffer.data(), std::min<std::uint64_t>(left, buffer.size()), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (!writeAll(to, {buffer.data(), static_cast<std::size_t>(got)})) return errno;
        offset += got;
        left -= static_cast<std::uint64_t>(got);
    }
    return 0;
}

/// A new file beside `name` in the open folder, "<name>.<UUID>.tmp", with the permissions
/// a new file of the user gets (0666 less the umask); its descriptor, open for reading and
/// writing.
int createTemporary(int folder, const std::filesystem::path& name, std::string& temporaryName) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        try {
            temporaryName = name.string() + "." + UUID::random().text() + ".tmp";
        } catch (const std::system_error& error) {
            fail(error.code().value(), "cannot name the temporary file");
        }
        const int file =
            ::openat(folder, temporaryName.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, 0666);
        if (file >= 0) return file;
        if (errno != EEXIST) fail(errno, "cannot create the temporary file");
    }
    fail(EEXIST, "cannot create the temporary file");
}

/// Writes the mask open at `mask` under `name` in the open folder: a temporary file is
/// filled, checked to hold a whole mask, synced and renamed over `name`, then the folder is
/// synced. On failure the temporary file is removed and `name` is left as it was.
void writeAtomically(int folder, const std::filesystem::path& name, int mask) {
    struct stat info {};
    if (::fstat(mask, &info) != 0) fail(errno, "cannot read the mask");
    std::string temporaryName;
    FileDescriptor temporary(createTemporary(folder, name, temporaryName));
    int error = copyBytes(mask, temporary.get(), static_cast<std::uint64_t>(info.st_size));
    // What is moved into place is checked itself, not only the file it was copied from.
    const bool whole = error == 0 && holdsLantrelMask(temporary.get());
    if (error == 0 && whole && ::fsync(temporary.get()) != 0) error = errno;
    if (::close(temporary.release()) != 0 && error == 0) error = errno;
    if (error == 0 && whole && ::renameat(folder, temporaryName.c_str(), folder, name.c_str()) != 0) error = errno;
    if (error != 0 || !whole) {
        ::unlinkat(folder, temporaryName.c_str(), 0);
        if (error == 0) refuse(Kind::invalidFileName, "the mask changed while it was copied");
        fail(error, "cannot write the mask");
    }
    // The move has taken effect; a failed sync of the folder only weakens its durability.
    ::fsync(folder);
}

}  // namespace

void LantrelMaskFile::publish(std::string_view destination,
                              const std::vector<std::filesystem::path>& forbiddenFolders) const {
    const std::optional<Destination> target = destinationOf(destination);
    if (!target) refuse(Kind::invalidFileName, "the destination is not a .nii file URL");
    const std::optional<std::filesystem::path> folder = realPath(target->folder);
    if (!folder) fail(errno, "cannot resolve the destination folder");
    std::vector<std::filesystem::path> roots = forbiddenFolders;
    roots.push_back(this->folder());
    for (const std::filesystem::path& root : roots)
        if (liesWithin(*folder, root))
            refuse(Kind::invalidFileName, "the destination lies in a folder of the program or the module");

    const FileDescriptor mask(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (mask.get() < 0 || !holdsLantrelMask(mask.get())) refuse(Kind::invalidFileName, "the mask is not valid");

    // The folder that was checked is the folder written: everything below goes through it.
    const FileDescriptor opened(::open(folder->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (opened.get() < 0) fail(errno, "cannot open the destination folder");
    struct stat existing {};
    if (::fstatat(opened.get(), target->name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(existing.st_mode))
        refuse(Kind::noPermission, "something other than a file is at the destination");
    writeAtomically(opened.get(), target->name, mask.get());
}

}  // namespace varnholt
