#include "support/regular_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "support/cancelled.h"
#include "support/descriptor_io.h"
#include "support/file_descriptor.h"
#include "support/huge_pages.h"

namespace varnholt {

namespace {

using Refusal = RegularFileRead::Refusal;

/// Bytes read between two looks at the stop token.
constexpr std::size_t kReadChunk = std::size_t{16} << 20;

RegularFileRead refused(Refusal refusal, int error = 0) {
    RegularFileRead read;
    read.refusal = refusal;
    if (error != 0) read.error = std::error_code(error, std::system_category());
    return read;
}

/// The refusal of a path that cannot be opened: what lies there when it is no regular
/// file (a socket cannot be opened at all), else the open's own error.
RegularFileRead unopened(const std::filesystem::path& path, int openError) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return refused(Refusal::notRegularFile);
    return refused(Refusal::failed, openError);
}

/// Opened without waiting, and never as a controlling terminal; −1 with errno set when
/// the open fails.
int openForReading(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

/// The refusal of the file at `path` opened as `fd` (−1 right after a failed open), or
/// none when it is a regular file of minimumSize to maximumSize bytes, its size then in
/// `size`.
RegularFileRead checkOpened(const std::filesystem::path& path, int fd, std::uintmax_t minimumSize,
                            std::uintmax_t maximumSize, std::uintmax_t& size) {
    if (fd < 0) return unopened(path, errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return refused(Refusal::failed, errno);
    if (!S_ISREG(status.st_mode)) return refused(Refusal::notRegularFile);
    if (status.st_size < 0) return refused(Refusal::sizeOutOfRange);
    size = static_cast<std::uintmax_t>(status.st_size);
    if (size < minimumSize || size > maximumSize) return refused(Refusal::sizeOutOfRange);
    return {};
}

/// Carries a refusal out of a consumer's reading.
struct ReadRefused {
    RegularFileRead read;
};

}  // namespace

RegularFileRead readRegularFile(const std::filesystem::path& path, std::uintmax_t minimumSize,
                                std::uintmax_t maximumSize, const std::stop_token& stop, std::size_t headSize) {
    const FileDescriptor file(openForReading(path));
    std::uintmax_t size = 0;
    if (RegularFileRead refusal = checkOpened(path, file.get(), minimumSize, maximumSize, size); !refusal)
        return refusal;
    return readExactly(file.get(), static_cast<std::size_t>(size), stop, headSize);
}

RegularFileRead readRegularFileThrough(const std::filesystem::path& path, std::uintmax_t minimumSize,
                                       std::uintmax_t maximumSize,
                                       const std::function<void(std::uintmax_t, const ReadFileBytes&)>& consume) {
    const FileDescriptor file(openForReading(path));
    std::uintmax_t size = 0;
    if (RegularFileRead refusal = checkOpened(path, file.get(), minimumSize, maximumSize, size); !refusal)
        return refusal;
    const ReadFileBytes read = [&](std::span<std::uint8_t> into) {
        const ssize_t got = readUpTo(file.get(), reinterpret_cast<char*>(into.data()), into.size());
        if (got < 0) throw ReadRefused{refused(Refusal::failed, errno)};
        if (static_cast<std::size_t>(got) != into.size()) throw ReadRefused{refused(Refusal::sizeChanged)};
    };
    try {
        consume(size, read);
    } catch (const ReadRefused& refusal) {
        return refusal.read;
    }
    // One byte more than the size reported: a file that grew shows as well as one that shrank.
    char extra = 0;
    const ssize_t got = readUpTo(file.get(), &extra, 1);
    if (got < 0) return refused(Refusal::failed, errno);
    if (got != 0) return refused(Refusal::sizeChanged);
    return {};
}

RegularFileRead readExactly(int fd, std::size_t size, const std::stop_token& stop, std::size_t headSize) {
    RegularFileRead read;
    if (headSize > 0) {
        throwIfStopped(stop);
        read.head.resize(std::min(headSize, size));
        const ssize_t got = readUpTo(fd, reinterpret_cast<char*>(read.head.data()), read.head.size());
        if (got < 0) return refused(Refusal::failed, errno);
        if (static_cast<std::size_t>(got) != read.head.size()) return refused(Refusal::sizeChanged);
        size -= read.head.size();
    }
    // One byte more than the size expected: a file that grew shows as well as one that shrank.
    read.bytes.reserve(size + 1);
    adviseHugePages(read.bytes.data(), read.bytes.capacity());  // before the first write: fewer page faults
    read.bytes.resize(size + 1);
    std::size_t total = 0;
    while (total < read.bytes.size()) {
        throwIfStopped(stop);
        const std::size_t wanted = std::min(kReadChunk, read.bytes.size() - total);
        const ssize_t got = readUpTo(fd, reinterpret_cast<char*>(read.bytes.data() + total), wanted);
        if (got < 0) return refused(Refusal::failed, errno);
        total += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < wanted) break;  // the end of the file
    }
    if (total != size) return refused(Refusal::sizeChanged);
    read.bytes.resize(size);
    return read;
}

}  // namespace varnholt
