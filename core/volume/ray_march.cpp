#include "volume/ray_march.h"

namespace varnholt {

namespace {

constexpr double kValueMargin = 1e-5;
constexpr double kWindowMargin = 1e-9;

}  // namespace

RayEmptySpace::RayEmptySpace(const DICOMVolume& volume, const DICOMWindow& window, double threshold)
    : bricks_(cachedVolumeBricks(volume)), sizes_(volume.dimensions) {
    empty_.resize(bricks_->maxima.size());
    for (size_t i = 0; i < empty_.size(); ++i) {
        const float largest = bricks_->maxima[i];
        if (largest == -std::numeric_limits<float>::infinity()) {
            empty_[i] = 1;
            continue;
        }
        // A margin above the maximum and below the threshold covers the rounding of the
        // blends and of the window's own arithmetic.
        const auto bound = static_cast<float>(largest + kValueMargin * std::max(1.0, std::abs(double(largest))));
        // Near the float limit the bound overflows, and the window would take it for no value.
        empty_[i] = std::isfinite(bound) && window.normalized(bound) <= threshold - kWindowMargin;
    }
}

void castRayRowOfVoxels(const RayMarch& march, int i, float* out, const std::stop_token& stop) {
    castRayRow<RaySampling::voxels>(march, i, out, stop);
}

void castRayRowOfLanes(const RayMarch& march, int i, float* out, const std::stop_token& stop) {
    castRayRow<RaySampling::lanes>(march, i, out, stop);
}

}  // namespace varnholt
