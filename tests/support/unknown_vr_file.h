#pragma once
// A real file that one changed byte makes costly to read: pydicom's CT_small.dcm with the
// VR of (0027,104A) at offset 3127 turned from "FL" into "FH", which is no VR. GDCM then
// takes the element's value for gigabytes long and fills them with zeros.
#include <filesystem>

namespace varnholt {

/// Writes that copy to path; a test failure when CT_small.dcm does not hold "FL" there.
void writeUnknownVRFile(const std::filesystem::path& path);

}  // namespace varnholt
