#include <algorithm>
#include <cmath>

#include "nifti/nifti_volume.h"

namespace varnholt {

namespace {

constexpr float kMinimumSpan = 0.00001f;
/// How many voxels ahead a strided row asks for its cache lines.
constexpr int kPrefetchAhead = 16;

}  // namespace

std::array<int, 2> NiftiVolume::inPlaneAxes(int axis) {
    switch (axis) {
        case 0:
            return {1, 2};
        case 1:
            return {0, 2};
        default:
            return {0, 1};
    }
}

NiftiVolume::Slice NiftiVolume::slice(int axis, int index, std::optional<Range> window) const {
    axis = std::clamp(axis, 0, 2);
    index = std::clamp(index, 0, std::max(dimensions[axis] - 1, 0));
    const auto [first, second] = inPlaneAxes(axis);
    Slice slice{dimensions[first], dimensions[second], {}};
    if (!values || slice.width <= 0 || slice.height <= 0) return slice;

    const Range shown = window.value_or(range);
    const float span = std::max(shown.upper - shown.lower, kMinimumSpan);
    // The index step of each voxel axis in values.
    const std::array<size_t, 3> stride{1, static_cast<size_t>(dimensions[0]),
                                       static_cast<size_t>(dimensions[0]) * static_cast<size_t>(dimensions[1])};
    const float* voxels = values->data() + stride[axis] * static_cast<size_t>(index);
    slice.pixels.resize(static_cast<size_t>(slice.width) * static_cast<size_t>(slice.height));
    for (int r = 0; r < slice.height; ++r) {
        // The second in-plane axis increases upward in the image.
        uint8_t* row = slice.pixels.data() + static_cast<size_t>(slice.height - 1 - r) * slice.width;
        const float* line = voxels + stride[second] * static_cast<size_t>(r);
        const size_t step = stride[first];
        for (int c = 0; c < slice.width; ++c) {
            // Across I every voxel of the slice lies in a cache line of its own: asking for
            // lines well ahead keeps many misses in flight instead of waiting on each.
            if (step > 1 && c + kPrefetchAhead < slice.width)
                __builtin_prefetch(line + step * static_cast<size_t>(c + kPrefetchAhead));
            const float grey = (line[step * static_cast<size_t>(c)] - shown.lower) / span * 255;
            row[c] = std::isnan(grey) ? 0 : static_cast<uint8_t>(std::clamp(grey, 0.0f, 255.0f));
        }
    }
    return slice;
}

}  // namespace varnholt
