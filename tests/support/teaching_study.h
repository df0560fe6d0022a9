#pragma once
// The teaching study of the resource bundle as the program reads it: the volume of its one
// series built from the archive, and the digests its teaching mask is checked against.
// Shared by the tests and the benchmarks (varnholt_teaching_study); free of GoogleTest.
#include <filesystem>
#include <optional>

#include "reconstruction/spider_field_mask.h"
#include "volume/dicom_volume.h"

namespace varnholt {

/// The volume of "SPIDER29-DICOM.zip" in `bundle`, unpacked into a folder of its own in
/// `scratch` and built as the viewer builds it; nothing when the bundle has no such
/// archive or the archive does not hold exactly one series.
std::optional<DICOMVolume> teachingStudyVolume(const std::filesystem::path& bundle,
                                               const std::filesystem::path& scratch);

/// The volume signatures and mask digest the program ships with.
SPIDERFieldMask::Digests teachingStudyDigests();

}  // namespace varnholt
