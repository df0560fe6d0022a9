#pragma once
// Studies of real vendor headers for the scan benchmarks: copies of a real CT slice
// (pydicom's CT_small.dcm, a GE scanner's header of some 200 attributes), each with a SOP
// Instance UID of its own and the Series Instance UID of its folder, so that every copy
// is an image of its folder's series.
#include <filesystem>

namespace varnholt {

/// The real CT file the copies are made from.
std::filesystem::path realCTFile();

/// Writes count copies into folder (created), the series numbered `series` (1 …) and the
/// instances numbered from firstInstance on. Throws std::runtime_error when the source
/// file is not as expected or a copy cannot be written.
void writeRealHeaderSeries(const std::filesystem::path& folder, int count, int series, int firstInstance);

}  // namespace varnholt
