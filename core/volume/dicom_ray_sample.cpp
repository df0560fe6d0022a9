/*
 * Takes a single sample through a RaySampler built for that call, and compares slice distance with
 * pixel size.
 */
#include "volume/dicom_ray_sample.h"

#include <algorithm>

#include "volume/ray_sampler.h"

namespace varnholt {

bool smoothesBetweenSlices(const DICOMVolume& volume) {
    // The reciprocal of inverseZ's length is the slice distance; with 0.5 mm pixels it must exceed
    // 0.575 mm.
    return 1.15 * std::max(volume.xStep.length(), volume.yStep.length()) < 1 / volume.inverseZ.length();
}

std::optional<DICOMRaySample> raySample(const DICOMVolume& volume, DICOMVector voxel, bool smoothSlices,
                                        const DICOMWindow& window, double threshold) {
    DICOMRaySample sample;
    if (!RaySampler(volume, smoothSlices, window, threshold).sample(voxel, sample)) return std::nullopt;
    return sample;
}

}  // namespace varnholt
