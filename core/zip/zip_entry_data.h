#pragma once
// Where the data of every entry lies, found through its local header, and the check
// that no two entries share a byte of the archive.
#include <cstdint>
#include <stop_token>
#include <vector>

#include "zip/zip_archive_file.h"
#include "zip/zip_entry.h"

namespace varnholt {

namespace DICOMZIP {

/// The offset of each entry's data, in the order of entries. Each local header must
/// match its directory header and the data must end before the directory; then the
/// spans of the entries (local header, name, extra field and data) must lie apart,
/// else the archive is refused as damaged. Checks stop before each entry.
std::vector<uint64_t> locateEntryData(const ArchiveFile& archive, const std::vector<Entry>& entries,
                                      uint64_t directoryOffset, std::stop_token stop);

}  // namespace DICOMZIP

}  // namespace varnholt
