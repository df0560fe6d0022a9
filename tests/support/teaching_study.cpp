/*
 * Turns the bundled archive into a volume by unpacking it, scanning the files into series and
 * building from the frames, and assembles the expected digests from the generated constants.
 */
#include "support/teaching_study.h"

#include <string>
#include <vector>

#include "dicom/dicom_import.h"
#include "spider_lesson_constants.h"
#include "spider_volume_signatures.h"
#include "zip/dicom_zip.h"

namespace varnholt {

std::optional<DICOMVolume> teachingStudyVolume(const std::filesystem::path& bundle,
                                               const std::filesystem::path& scratch) {
    const std::filesystem::path archive = bundle / "SPIDER29-DICOM.zip";
    if (!std::filesystem::is_regular_file(archive)) return std::nullopt;
    const std::vector<std::filesystem::path> files = DICOMZIP::extract(archive, scratch / "teaching-study");
    const std::vector<DICOMSeries> series = DICOMImport::scan(files, {}).series();
    // front() needs a non-empty list, and with two series the choice between them would be
    // arbitrary.
    if (series.size() != 1) return std::nullopt;
    return DICOMVolume::build(series.front().frames());
}

SPIDERFieldMask::Digests teachingStudyDigests() {
    return {{kSpiderVolumeSignatures.begin(), kSpiderVolumeSignatures.end()}, std::string(kSpiderFieldMaskSHA256)};
}

}  // namespace varnholt
