/*
 * Opens the file once and does the checks, the mapping and the reading on that one descriptor, so
 * all of them see the same file even if the path is replaced meanwhile. The size from fstat is
 * compared with the limit before any byte is hashed. It is also the length that gets mapped, or
 * that the fallback reader must reach exactly.
 */
#include "intake/file_digest.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "support/file_descriptor.h"
#include "support/sha256_digest.h"

namespace varnholt {

namespace {

// For files that cannot be mapped: reads to the end and checks the size stayed as it was.
bool hashRead(int fd, std::size_t size, SHA256Digest& digest) {
    std::array<unsigned char, 1 << 16> buffer;
    std::size_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A signal interrupted the read before any data arrived, so it is simply repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
        // Stops a growing file early: with a size of 10 and 12 bytes read, the surplus is never
        // hashed.
        if (total > size) return false;
        digest.update(buffer.data(), static_cast<std::size_t>(got));
    }
    // A file that shrank ends with a smaller total and is refused.
    return total == size;
}

}  // namespace

std::optional<std::string> fileSHA256(const std::filesystem::path& file, std::uintmax_t maximumSize) {
    const FileDescriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(input.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::uintmax_t>(status.st_size) > maximumSize)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(status.st_size);

    try {
        SHA256Digest digest;
        // mmap rejects a length of zero, so an empty file skips it and gets the digest of no
        // bytes.
        if (size > 0) {
            void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, input.get(), 0);
            if (bytes != MAP_FAILED) {
                // The destructor unmaps the file even when update throws.
                struct Unmap {
                    void* bytes;
                    std::size_t size;
                    ~Unmap() { ::munmap(bytes, size); }
                } unmap{bytes, size};
                digest.update(bytes, size);
            } else if (!hashRead(input.get(), size, digest)) {
                return std::nullopt;
            }
        }
        return digest.hex();
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

}  // namespace varnholt
