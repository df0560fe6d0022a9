#pragma once
// Finding and validating the central directory of a ZIP or ZIP64 archive.
#include <cstdint>
#include <stop_token>
#include <string_view>
#include <vector>

#include "zip/zip_archive_file.h"
#include "zip/zip_entry.h"

namespace varnholt {

namespace DICOMZIP {

/// Where the directory lies, after ZIP64 replacement and the limit checks.
struct DirectoryLocation {
    uint64_t entries = 0;
    uint64_t size = 0;
    uint64_t offset = 0;
};

/// Finds the end records at the end of the archive and checks the directory they name.
DirectoryLocation locateDirectory(const ArchiveFile& archive);

/// Validates every directory header in order and returns the entries; the headers
/// must fill the directory bytes exactly. Checks stop before each header.
std::vector<Entry> readEntries(std::string_view directory, const DirectoryLocation& location, std::stop_token stop);

}  // namespace DICOMZIP

}  // namespace varnholt
