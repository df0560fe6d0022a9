/*
 * Gives random access to the bytes of an archive through one descriptor, opened and measured in
 * the constructor and closed in the destructor. Reads are checked against the size taken at
 * opening and return exactly the bytes asked for, or throw.
 */
#include "dicom/zip_archive_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "dicom/dicom_error.h"

namespace DICOMZIP {
namespace {

[[noreturn]] void throwFileError(const char* what, const std::filesystem::path& path) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(errno, std::generic_category()));
}

}  // namespace

ArchiveFile::ArchiveFile(const std::filesystem::path& path) : path_(path) {
    // O_NOFOLLOW makes opening fail when the last path component is a symbolic link.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) throwFileError("cannot open the ZIP archive", path);
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) {
        // The destructor does not run when a constructor throws, so the descriptor is closed here;
        // close may overwrite errno, hence the copy.
        const int error = errno;
        ::close(fd_);
        errno = error;
        throwFileError("cannot find the size of the ZIP archive", path);
    }
    size_ = static_cast<uint64_t>(end);
}

ArchiveFile::~ArchiveFile() { ::close(fd_); }

std::string ArchiveFile::read(uint64_t offset, uint64_t count) const {
    // Subtracting avoids the overflow that offset + count could have: at size 100, offset 90
    // allows a count up to 10.
    if (offset > size_ || count > size_ - offset) throw DICOMError("ZIP обрезан");
    std::string bytes(static_cast<size_t>(count), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throwFileError("cannot read the ZIP archive", path_);
        // End of file inside the checked range means the file shrank after it was opened.
        if (got == 0) throw DICOMError("ZIP обрезан");
        done += static_cast<size_t>(got);
    }
    return bytes;
}

}  // namespace DICOMZIP
