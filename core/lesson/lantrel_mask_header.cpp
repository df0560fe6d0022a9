/*
 * Decides from the first 352 bytes whether a file has the accepted mask form, and from its size
 * whether it is complete. holdsLantrelMask reads the header through the open descriptor and hands
 * it to lantrelMaskLength, whose answer is the one length it then accepts.
 */
#include "lesson/lantrel_mask_header.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace varnholt {

namespace {

std::uint16_t littleEndian16(std::span<const std::uint8_t, kLantrelMaskHeaderBytes> header, std::size_t at) {
    // The low byte comes first whatever the host's byte order: the bytes 0x00 0x02 give 0 | (2 <<
    // 8) = 512.
    return static_cast<std::uint16_t>(header[at] | (header[at + 1] << 8));
}

bool bytesAre(std::span<const std::uint8_t, kLantrelMaskHeaderBytes> header, std::size_t at,
              std::span<const std::uint8_t> expected) {
    return std::equal(expected.begin(), expected.end(), header.begin() + static_cast<std::ptrdiff_t>(at));
}

constexpr std::array<std::uint8_t, 4> kSizeofHdr{0x5C, 0x01, 0x00, 0x00};  // 348
constexpr std::array<std::uint8_t, 4> kVoxOffset{0x00, 0x00, 0xB0, 0x43};  // 352.0f
// "n+1", its NUL, then the four extension flag bytes, all zero.
constexpr std::array<std::uint8_t, 8> kMagicAndExtension{'n', '+', '1', 0, 0, 0, 0, 0};

constexpr std::uint16_t kUnsigned8 = 2;
constexpr std::uint16_t kMinimumSide = 2, kMaximumSide = 2048;

}  // namespace

std::optional<std::uint64_t> lantrelMaskLength(std::span<const std::uint8_t, kLantrelMaskHeaderBytes> header) {
    if (!bytesAre(header, 0, kSizeofHdr)) return std::nullopt;
    if (littleEndian16(header, 40) != 3) return std::nullopt;
    if (littleEndian16(header, 70) != kUnsigned8 || littleEndian16(header, 72) != 8) return std::nullopt;
    std::uint64_t voxels = 1;
    for (std::size_t axis = 1; axis <= 3; ++axis) {
        const std::uint16_t side = littleEndian16(header, 40 + 2 * axis);
        if (side < kMinimumSide || side > kMaximumSide) return std::nullopt;
        // Three sides of at most 2048 multiply to at most 2^33, which fits 64 bits but not 32, so
        // the voxel limit can wait until after the loop. 512 × 512 × 200 gives 52 428 800 and
        // passes; 2048 × 2048 × 16 gives 67 108 864 and is refused.
        voxels *= side;
    }
    if (voxels > kLantrelMaskMaxVoxels) return std::nullopt;
    if (!bytesAre(header, 108, kVoxOffset) || !bytesAre(header, 344, kMagicAndExtension)) return std::nullopt;
    return kLantrelMaskHeaderBytes + voxels;
}

bool holdsLantrelMask(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::array<std::uint8_t, kLantrelMaskHeaderBytes> header{};
    std::size_t done = 0;
    while (done < header.size()) {
        const ssize_t got = ::pread(fd, header.data() + done, header.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before the header was full; a short read only continues the
        // loop at the new offset.
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    const std::optional<std::uint64_t> length = lantrelMaskLength(header);
    return length && static_cast<std::uint64_t>(info.st_size) == *length;
}

}  // namespace varnholt
