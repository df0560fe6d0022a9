#pragma once
// Reading a whole regular file of bounded size through one descriptor: its kind and size
// are checked on the open file itself, and its bytes are copied rather than mapped, so
// that a file another program shortens, grows or replaces meanwhile is refused, never
// read past its end or in part.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stop_token>
#include <system_error>
#include <vector>

namespace varnholt {

struct RegularFileRead {
    /// Why no bytes were read, if they were not.
    enum class Refusal {
        none,
        notRegularFile,  ///< a folder, device, pipe or socket
        sizeOutOfRange,  ///< the size the file reports lies outside the bounds
        sizeChanged,     ///< the bytes read differ from the size the file reported
        failed,          ///< open, fstat or read failed; `error` says why
    };

    std::vector<std::uint8_t> head;   ///< the file's first bytes, when they were asked for apart
    std::vector<std::uint8_t> bytes;  ///< the file's bytes, or those after `head`
    Refusal refusal = Refusal::none;
    std::error_code error;

    explicit operator bool() const { return refusal == Refusal::none; }
};

/// The bytes of the regular file at `path` (links followed) of `minimumSize` to
/// `maximumSize` bytes. Opened without waiting, so that a pipe put in its place is refused
/// rather than waited on, and never as a controlling terminal. When the open fails but
/// something other than a regular file lies at the path (a socket), notRegularFile.
/// Throws Cancelled when stopped (checked before every chunk read). With a `headSize`, the
/// first headSize bytes (all of a smaller file) go to `head` and only the others to
/// `bytes`, so that `bytes` can become a buffer of what follows a header without a copy.
RegularFileRead readRegularFile(const std::filesystem::path& path, std::uintmax_t minimumSize,
                                std::uintmax_t maximumSize, const std::stop_token& stop = {}, std::size_t headSize = 0);

/// Fills its bytes with the next bytes of an open file.
using ReadFileBytes = std::function<void(std::span<std::uint8_t>)>;

/// The regular file at `path`, opened and checked as readRegularFile opens and checks it,
/// read through `consume` rather than into one buffer: consume(size, read) is given the
/// size the open file reports and reads all of its bytes in order with read(into). A read
/// that fails or finds the file ended ends the reading with the refusal (failed or
/// sizeChanged), as does a byte after the reported size. Returns the refusal, none (and
/// no bytes) when the file was read whole; what consume throws is passed on.
RegularFileRead readRegularFileThrough(const std::filesystem::path& path, std::uintmax_t minimumSize,
                                       std::uintmax_t maximumSize,
                                       const std::function<void(std::uintmax_t, const ReadFileBytes&)>& consume);

/// Exactly `size` bytes from where the descriptor stands: up to size + 1 are read, so
/// that a file that grew shows as well as one that shrank (sizeChanged); failed with the
/// errno of a failed read. Throws Cancelled when stopped (checked before every chunk).
/// `headSize` as for readRegularFile.
RegularFileRead readExactly(int fd, std::size_t size, const std::stop_token& stop = {}, std::size_t headSize = 0);

}  // namespace varnholt
