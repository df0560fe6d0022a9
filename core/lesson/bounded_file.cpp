#include "lesson/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "lesson/lesson_error.h"
#include "lesson/lesson_texts.h"
#include "support/file_descriptor.h"

namespace varnholt {

namespace {

[[noreturn]] void throwForErrno(int error) {
    if (error == ENOENT || error == ENOTDIR) throw LessonError(lesson_text::kNoSuchFile);
    throw LessonError(lesson_text::kFileUnreadable);
}

std::uintmax_t checkedSize(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) throw LessonError(lesson_text::kNotRegularFile);
    return static_cast<std::uintmax_t>(status.st_size);
}

}  // namespace

std::uintmax_t regularFileSize(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) throwForErrno(errno);
    return checkedSize(status);
}

std::optional<std::vector<std::uint8_t>> readBoundedFile(const std::filesystem::path& path,
                                                         std::uintmax_t maximumSize) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) throwForErrno(errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) throwForErrno(errno);
    const std::uintmax_t claimed = checkedSize(status);
    if (claimed > maximumSize) return std::nullopt;

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(claimed) + 1);
    std::size_t total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maximumSize) return std::nullopt;
            bytes.resize(std::min<std::uintmax_t>(maximumSize + 1, std::max<std::uintmax_t>(total * 2, 1 << 16)));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + total, bytes.size() - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw LessonError(lesson_text::kFileUnreadable);
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    if (total > maximumSize) return std::nullopt;
    bytes.resize(total);
    return bytes;
}

}  // namespace varnholt
