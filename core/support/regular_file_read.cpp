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

}  // namespace

RegularFileRead readRegularFile(const std::filesystem::path& path, std::uintmax_t minimumSize,
                                std::uintmax_t maximumSize, const std::stop_token& stop, std::size_t headSize) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return unopened(path, errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return refused(Refusal::failed, errno);
    if (!S_ISREG(status.st_mode)) return refused(Refusal::notRegularFile);
    if (status.st_size < 0) return refused(Refusal::sizeOutOfRange);
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size < minimumSize || size > maximumSize) return refused(Refusal::sizeOutOfRange);
    return readExactly(file.get(), static_cast<std::size_t>(size), stop, headSize);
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
