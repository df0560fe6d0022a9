#pragma once
// Whole reads and writes on a POSIX file descriptor, resumed after EINTR and short counts.
#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace varnholt {

/// Writes all of `bytes`. False with errno set when the write fails (EIO when it stalls).
bool writeAll(int fd, std::string_view bytes);

/// Reads until `size` bytes arrived or the file ends; the number read, or −1 with errno
/// set when a read fails.
ssize_t readUpTo(int fd, char* buffer, std::size_t size);

}  // namespace varnholt
