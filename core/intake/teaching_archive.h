#pragma once
// The recognition of the teaching archive among the locations of an import.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace varnholt {

/// The name under which the teaching archive ships.
inline constexpr std::string_view kTeachingArchiveName = "SPIDER29-DICOM.zip";
/// The largest teaching archive whose digest is worth computing.
inline constexpr std::uintmax_t kTeachingArchiveMaximumSize = 19'999'999;

/// True exactly when `sources` is one file named like the teaching archive, of at most
/// the maximum size, whose SHA-256 in lower-case hex equals `digest`. Never throws:
/// anything unreadable answers false.
bool isTeachingArchive(const std::vector<std::filesystem::path>& sources, std::string_view digest);

}  // namespace varnholt
