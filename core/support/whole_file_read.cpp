/*
 * Reads a descriptor to its end into one growing buffer, and opens a path to do so. A read that
 * returns less than the room offered counts as the end, so the loop relies on readUpTo filling the
 * room whenever more bytes are to come.
 */
#include "support/whole_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "support/descriptor_io.h"
#include "support/file_descriptor.h"

namespace varnholt {

namespace {

constexpr std::size_t kFirstChunk = 64 * 1024;

}  // namespace

std::string readToEnd(int fd, std::size_t sizeHint) {
    // One byte of room beyond the expected size shows the end without a second read
    // call growing the buffer.
    std::string bytes(sizeHint > 0 ? sizeHint + 1 : kFirstChunk, '\0');
    std::size_t total = 0;
    for (;;) {
        const std::size_t room = bytes.size() - total;
        const ssize_t got = readUpTo(fd, bytes.data() + total, room);
        if (got < 0) throw std::system_error(errno, std::system_category(), "read");
        total += static_cast<std::size_t>(got);
        // A hint of 100 gives a buffer of 101: 100 bytes end the loop here, while 101 double it to
        // 202 and read on.
        if (static_cast<std::size_t>(got) < room) break;
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(total);
    return bytes;
}

std::string readWholeFile(const std::filesystem::path& file) {
    const FileDescriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (input.get() < 0) throw std::system_error(errno, std::system_category(), "open " + file.string());
    struct stat status {};
    if (::fstat(input.get(), &status) != 0) throw std::system_error(errno, std::system_category(), "fstat");
    // Without a usable size the hint is 0, and readToEnd starts with kFirstChunk.
    const bool sized = S_ISREG(status.st_mode) && status.st_size > 0;
    return readToEnd(input.get(), sized ? static_cast<std::size_t>(status.st_size) : 0);
}

}  // namespace varnholt
