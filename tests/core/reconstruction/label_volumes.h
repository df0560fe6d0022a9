#pragma once
// Series volumes for the label mask tests, built from in-memory frames: an oblique stack
// with unequal sizes and spacings, and axial stacks of any size.
#include <cmath>
#include <numbers>
#include <vector>

#include <fmt/format.h>

#include "core/volume/volume_stacks.h"
#include "volume/dicom_volume.h"

namespace varnholt {

/// columns × rows × slices frames whose columns run along `column` (spaced columnSpacing),
/// rows along `row` (spaced rowSpacing), slice n at origin + n × sliceStep.
inline DICOMVolume stackVolume(int columns, int rows, int slices, DICOMVector column, DICOMVector row,
                               double columnSpacing, double rowSpacing, DICOMVector origin, DICOMVector sliceStep) {
    std::vector<DICOMTags> tags = axialStackTags(slices, 1, columns, rows);
    for (int n = 0; n < slices; ++n) {
        const DICOMVector position = origin + sliceStep * n;
        tags[n]["00200037"] = fmt::format("{}\\{}\\{}\\{}\\{}\\{}", column.x, column.y, column.z, row.x, row.y, row.z);
        tags[n]["00200032"] = fmt::format("{}\\{}\\{}", position.x, position.y, position.z);
        tags[n]["00280030"] = fmt::format("{}\\{}", rowSpacing, columnSpacing);
    }
    return MemoryStack(tags).build();
}

/// 6 × 5 × 4 voxels of 0.75 × 0.5 × 2.5 mm, turned 30° about the patient's z axis.
inline DICOMVolume obliqueVolume() {
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    return stackVolume(6, 5, 4, {c, s, 0}, {-s, c, 0}, 0.75, 0.5, {-100.25, 40.5, 12.75}, {0, 0, 2.5});
}

/// columns × rows × slices axial voxels of 1 × 1 × 2 mm from (-10, 20, 5).
inline DICOMVolume axialVolume(int columns, int rows, int slices) {
    return stackVolume(columns, rows, slices, {1, 0, 0}, {0, 1, 0}, 1, 1, {-10, 20, 5}, {0, 0, 2});
}

inline size_t voxelCount(const DICOMVolume& volume) {
    return static_cast<size_t>(volume.dimensions[0]) * volume.dimensions[1] * volume.dimensions[2];
}

}  // namespace varnholt
