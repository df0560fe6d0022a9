#pragma once
// One side's landmarks made ready for a rigid fit: their centroid, and the points centred
// on it and divided by the largest distance between two of them, so that every later
// tolerance is free of the cloud's position and size.
#include <string>
#include <string_view>
#include <vector>

#include "dicom/dicom_vector.h"

namespace varnholt {

/// The refusal of landmark coordinates whose distances, centroid or fit overflow.
inline constexpr std::string_view kLandmarksOutOfRange = "Координаты ориентиров вне числового диапазона.";

struct LandmarkCloud {
    DICOMVector centroid;
    std::vector<DICOMVector> points;  // (p − centroid) / largest pairwise distance, in input order

    /// location names the side in messages ("В атласе", "На МРТ"). Throws DICOMError on a
    /// non-finite coordinate, two coincident landmarks (1e-6 mm or closer, named by their
    /// 1-based numbers), landmarks nearly on one line, or an overflow.
    static LandmarkCloud make(const std::vector<DICOMVector>& landmarks, const std::string& location);

    friend bool operator==(const LandmarkCloud&, const LandmarkCloud&) = default;
};

}  // namespace varnholt
