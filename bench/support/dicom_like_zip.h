#pragma once
// A large ZIP archive of DICOM-like entries for the extraction benchmark, written by
// Debian's Python (/usr/bin/python3 with numpy).
#include <filesystem>

namespace varnholt {

struct DICOMLikeZip {
    int entries = 20'000;
    int rows = 256;     // each entry is one CT-like slice of rows × columns 16-bit samples
    int columns = 288;  // (12 bits stored, noise inside the body outline), Deflate level 6
};

/// Writes the archive: entries in folders of 1,000 ("series-07/image-07001.dcm"), a
/// local header with sizes and CRC-32 before each entry's data, then the central
/// directory. 20,000 entries of 256 × 288 make about 1 GB of archive and 3 GB of
/// files. Throws std::runtime_error when Python fails.
void writeDICOMLikeZip(const std::filesystem::path& archive, const DICOMLikeZip& shape = {});

}  // namespace varnholt
