/*
 * Reads a regular file into a string in chunks of up to 64 KiB until a read yields nothing. The
 * size from fstat only reserves memory; the reads alone decide where the content ends.
 */
#include "support/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "support/descriptor_io.h"
#include "support/file_descriptor.h"

namespace varnholt {

namespace {

// Call it straight after the failed call, before anything else can change errno.
[[noreturn]] void fail() { throw std::system_error(errno, std::generic_category()); }

}  // namespace

std::string readWholeFile(const std::filesystem::path& file) {
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) fail();
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) fail();
    // EINVAL is given explicitly because the successful fstat has set no errno.
    if (!S_ISREG(info.st_mode)) throw std::system_error(EINVAL, std::generic_category());
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t read = readUpTo(fd.get(), chunk, sizeof chunk);
        if (read < 0) fail();
        if (read == 0) return bytes;
        bytes.append(chunk, static_cast<std::size_t>(read));
    }
}

}  // namespace varnholt
