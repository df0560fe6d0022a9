#pragma once
// One sample of a ray through a volume for the shaded 3-D rendering: the windowed value
// at continuous voxel coordinates and the value's gradient in patient space.
#include <optional>

#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"
#include "volume/dicom_volume.h"

namespace varnholt {

struct DICOMRaySample {
    double value = 0;      // windowed, 0 … 1
    DICOMVector gradient;  // stored-value units per millimetre, patient space
};

/// The windowed value and gradient at voxel coordinates (clamped into the grid); nothing
/// when a coordinate is not finite, the value is not finite or it does not exceed the
/// threshold. With smoothSlices, values between two slice planes follow a monotone
/// cubic instead of a straight line. One sample of RaySampler (ray_sampler.h), which
/// holds the arithmetic for the ray-cast's many samples per image.
std::optional<DICOMRaySample> raySample(const DICOMVolume& volume, DICOMVector voxel, bool smoothSlices,
                                        const DICOMWindow& window, double threshold);

/// Whether the slice planes lie more than 1.15 in-plane pixels apart, so that the
/// rendering blends between them with the cubic.
bool smoothesBetweenSlices(const DICOMVolume& volume);

}  // namespace varnholt
