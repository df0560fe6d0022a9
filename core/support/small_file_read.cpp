#include "support/small_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/file_descriptor.h"

namespace varnholt {

std::optional<std::vector<std::uint8_t>> readSmallFile(const std::filesystem::path& file, std::uintmax_t minimumSize,
                                                       std::uintmax_t maximumSize) {
    const FileDescriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (input.get() < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(input.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) return std::nullopt;
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size < minimumSize || size > maximumSize) return std::nullopt;

    // One byte of room beyond the reported size shows a file that grew meanwhile.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    std::size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(input.get(), bytes.data() + total, bytes.size() - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    if (total != size) return std::nullopt;
    bytes.resize(total);
    return bytes;
}

}  // namespace varnholt
