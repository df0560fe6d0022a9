/*
 * Fits a rigid transform to paired landmarks and measures what it leaves unexplained. Each side is
 * normalised separately, the rotation comes from the normalised clouds, and the residuals are
 * taken on the original coordinates, so a difference in scale shows up there.
 */
#include "reconstruction/mri_atlas_registration.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "dicom/dicom_error.h"
#include "reconstruction/landmark_cloud.h"

namespace varnholt {

namespace {

constexpr size_t kMinimumPairs = 3;

}  // namespace

MRIAtlasRegistration MRIAtlasRegistration::fit(const std::vector<DICOMVector>& reference,
                                               const std::vector<DICOMVector>& study) {
    // The rotation fit would silently drop unpaired points, so unequal counts must be stopped
    // here.
    if (reference.size() != study.size()) throw DICOMError("Для каждого ориентира атласа укажите парную точку на МРТ.");
    if (reference.size() < kMinimumPairs) throw DICOMError("Для совмещения нужны минимум три пары ориентиров.");
    const LandmarkCloud atlas = LandmarkCloud::make(reference, "В атласе");
    const LandmarkCloud scan = LandmarkCloud::make(study, "На МРТ");

    MRIAtlasRegistration registration;
    // map() reads both centres and the rotation, so all three are set before the residual loop.
    registration.referenceCenter = atlas.centroid;
    registration.studyCenter = scan.centroid;
    registration.rotation = LandmarkRotation::fit(atlas, scan);

    registration.residuals.reserve(reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        const double residual = (registration.map(reference[i]) - study[i]).length();
        if (!std::isfinite(residual)) throw DICOMError(std::string(kLandmarksOutOfRange));
        registration.residuals.push_back(residual);
        registration.maximum = std::max(registration.maximum, residual);
    }
    // Squares of residuals scaled by the largest one cannot overflow.
    if (registration.maximum > 0) {
        // Residuals 3 and 4 scale to 0.75 and 1; the squares sum to 1.5625, and 4 · √(1.5625 / 2)
        // ≈ 3.54, the same as √12.5.
        double squares = 0;
        for (double residual : registration.residuals) {
            const double scaled = residual / registration.maximum;
            squares += scaled * scaled;
        }
        registration.rms =
            registration.maximum * std::sqrt(squares / static_cast<double>(registration.residuals.size()));
    }
    return registration;
}

}  // namespace varnholt
