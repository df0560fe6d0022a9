/*
 * Passes the size limits to readRegularFile and reduces its result to the bytes alone, or to
 * nothing when that result tests false.
 */
#include "support/small_file_read.h"

#include <utility>

#include "support/regular_file_read.h"

namespace varnholt {

std::optional<std::vector<std::uint8_t>> readSmallFile(const std::filesystem::path& file, std::uintmax_t minimumSize,
                                                       std::uintmax_t maximumSize) {
    RegularFileRead read = readRegularFile(file, minimumSize, maximumSize);
    if (!read) return std::nullopt;
    return std::move(read.bytes);
}

}  // namespace varnholt
