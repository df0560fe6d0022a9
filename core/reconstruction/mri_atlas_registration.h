#pragma once
// The rigid transform (rotation and translation; no scaling, no reflection) that best maps
// the atlas landmarks onto the doctor's study landmarks in the least-squares sense, with
// the distance left between each pair. The pairs come in a fixed landmark order; messages
// name landmarks by their 1-based position in it.
#include <vector>

#include "dicom/dicom_vector.h"
#include "reconstruction/landmark_rotation.h"

namespace varnholt {

struct MRIAtlasRegistration {
    std::vector<double> residuals;  // per pair, mm: mapped atlas landmark to its study landmark
    double rms = 0;
    double maximum = 0;
    DICOMVector referenceCenter;  // centroid of the atlas landmarks
    DICOMVector studyCenter;      // centroid of the study landmarks
    LandmarkRotation rotation;

    /// reference: atlas landmarks; study: their pairs in the same order. Throws DICOMError
    /// for unpaired or too few landmarks, a degenerate side (atlas side reported first),
    /// an ambiguous rotation or coordinates out of the numeric range.
    static MRIAtlasRegistration fit(const std::vector<DICOMVector>& reference, const std::vector<DICOMVector>& study);

    /// An atlas point in the study's space.
    DICOMVector map(DICOMVector point) const { return rotation.apply(point - referenceCenter) + studyCenter; }
    /// An atlas direction or normal in the study's space.
    DICOMVector rotate(DICOMVector direction) const { return rotation.apply(direction); }

    friend bool operator==(const MRIAtlasRegistration&, const MRIAtlasRegistration&) = default;
};

}  // namespace varnholt
