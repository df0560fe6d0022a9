#pragma once
// The mask a lesson module's MRI page hands over: a NIfTI-1 single file of unsigned bytes,
// i × j × k voxels right after the 352-byte header, built with the tests' NIfTI writer so
// that each header field can be broken on its own.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/nifti_writer.h"

namespace varnholt {

/// A mask of i × j × k voxels whose values run 0…6 over and over.
inline NiftiFile lantrelMaskNifti(int i, int j, int k) {
    NiftiFile file;
    file.withSize(i, j, k);
    std::vector<uint8_t> voxels(static_cast<std::size_t>(i) * j * k);
    for (std::size_t n = 0; n < voxels.size(); ++n) voxels[n] = static_cast<uint8_t>(n % 7);
    return file.withVoxels(voxels);
}

inline std::string asText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

/// Writes a mask of i × j × k voxels to `path` and returns its bytes.
inline std::string writeLantrelMask(const std::filesystem::path& path, int i = 3, int j = 4, int k = 5) {
    const std::string bytes = asText(niftiBytes(lantrelMaskNifti(i, j, k)));
    writeBytes(path, bytes);
    return bytes;
}

}  // namespace varnholt
