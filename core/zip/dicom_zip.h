#pragma once
// The program's own ZIP/ZIP64 reader: validates the whole central directory before
// anything is written, then unpacks every entry into a new private folder.
#include <filesystem>
#include <stop_token>
#include <vector>

namespace varnholt {

namespace DICOMZIP {

/// A regular local file (not a link) that begins with a local file header.
bool isZIP(const std::filesystem::path& archive);

/// Unpacks archive into destination, which must not exist; returns {destination}.
/// Throws DICOMError (also when a folder cannot be created) or Cancelled; on any failure
/// the destination is removed again.
std::vector<std::filesystem::path> extract(const std::filesystem::path& archive,
                                           const std::filesystem::path& destination, std::stop_token stop = {});

}  // namespace DICOMZIP

}  // namespace varnholt
