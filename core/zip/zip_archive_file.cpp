#include "zip/zip_archive_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dicom/dicom_error.h"

namespace varnholt {

namespace DICOMZIP {
namespace {

// An archive that cannot be opened or measured is, to the user, not a usable local file.
constexpr const char* kUnusableArchive = "ZIP должен быть обычным локальным файлом";
// A read that fails delivers fewer bytes than asked for, like a short one.
constexpr const char* kShortArchive = "ZIP обрезан";

}  // namespace

ArchiveFile::ArchiveFile(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) throw DICOMError(kUnusableArchive);
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) {
        ::close(fd_);
        throw DICOMError(kUnusableArchive);
    }
    size_ = static_cast<uint64_t>(end);
}

ArchiveFile::~ArchiveFile() { ::close(fd_); }

std::string ArchiveFile::read(uint64_t offset, uint64_t count) const {
    if (offset > size_ || count > size_ - offset) throw DICOMError(kShortArchive);
    std::string bytes(static_cast<size_t>(count), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw DICOMError(kShortArchive);
        done += static_cast<size_t>(got);
    }
    return bytes;
}

}  // namespace DICOMZIP

}  // namespace varnholt
