/*
 * Owns one file descriptor from creation to close and throws filesystem_error when a write or
 * close fails. A descriptor of -1 means it was closed or moved away, which close and the
 * destructor both test. Writing comes before close; afterwards there is no descriptor to write to.
 */
#include "net/response_file.h"

#include "support/private_files.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace varnholt {

namespace {

[[noreturn]] void throwFileError(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::system_category()));
}

}  // namespace

ResponseFile::ResponseFile(const std::filesystem::path& path) : path_(path) {
    fd_ = openPrivateFile(path, "cannot create file");
}

ResponseFile::ResponseFile(ResponseFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

ResponseFile::~ResponseFile() {
    // A close error is dropped here; call close() first to learn of it.
    if (fd_ >= 0) ::close(fd_);
}

void ResponseFile::write(std::span<const uint8_t> data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd_, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throwFileError("cannot write file", path_, errno);
        }
        // If 600 of 1000 bytes were taken, the next pass offers the last 400.
        data = data.subspan(static_cast<size_t>(written));
    }
}

void ResponseFile::close() {
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0) throwFileError("cannot close file", path_, errno);
}

}  // namespace varnholt
