#pragma once
// The teaching study of the resource bundle as the program reads it: the volume of its one
// series built from the archive, and the digests its teaching mask is checked against.
// Only for targets that link varnholt_spider_lesson (the generated headers).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_import.h"
#include "reconstruction/spider_field_mask.h"
#include "spider_lesson_constants.h"
#include "spider_volume_signatures.h"
#include "support/test_folder.h"
#include "volume/dicom_volume.h"
#include "zip/dicom_zip.h"

namespace varnholt {

/// The volume of "SPIDER29-DICOM.zip" in the bundle, built as the viewer builds it;
/// nothing when the archive does not hold exactly one series.
inline std::optional<DICOMVolume> teachingStudyVolume(const std::filesystem::path& bundle) {
    const TestFolder folder("teaching-study");
    DICOMZIP::extract(bundle / "SPIDER29-DICOM.zip", folder / "study");
    const std::vector<DICOMSeries> series = DICOMImport::scan({folder / "study"}, {}).series();
    if (series.size() != 1) return std::nullopt;
    return DICOMVolume::build(series.front().frames());
}

/// The volume signatures and mask digest the program ships with.
inline SPIDERFieldMask::Digests teachingStudyDigests() {
    return {{kSpiderVolumeSignatures.begin(), kSpiderVolumeSignatures.end()}, std::string(kSpiderFieldMaskSHA256)};
}

}  // namespace varnholt
