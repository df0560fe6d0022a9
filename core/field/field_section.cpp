// The grey section image of a request: the volume sampled on the section plane, 2 ×
// radius millimetres across, centred on the field centre moved by `depth` along the
// plane's normal, +v up and +u to the right.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "dicom/dicom_pixel_loops.h"
#include "field/field_preparation.h"
#include "support/parallel_rows.h"
#include "volume/dicom_volume.h"
#include "volume/voxel_plane_sample.h"

namespace varnholt {

namespace {

constexpr int kSide = kFieldSectionSize;

/// g × 255 truncated toward zero, within 0 … 255 (0 for NaN).
std::uint8_t greyByte(double g) {
    const double scaled = g * 255;
    if (!(scaled > 0)) return 0;
    return scaled >= 255 ? 255 : static_cast<std::uint8_t>(scaled);
}

/// Pixel (k, r), r counted from the top, lies at the field point
/// v·s·(191.5 − r) + n·depth + u·s·(k + 0.5 − 192), s = 2 × radius / 384 mm: an affine
/// map of (k, r), and so of the voxel coordinates too.
VoxelPlaneGrid sectionGrid(const FieldSettings& request, const DICOMVolume& volume) {
    const FieldMatrix basis = request.basis();
    const DICOMVector u = patientDirection(basis.columns[0]), v = patientDirection(basis.columns[1]),
                      n = patientDirection(basis.columns[2]);
    const double step = static_cast<float>(2 * request.radius) / kSide;
    const double depth = static_cast<float>(request.depth);
    const double half = kSide / 2 - 0.5;  // from the middle to the centre of an edge pixel, in pixels
    const DICOMVector topLeft = request.center + ((v * (step * half) + n * depth) - u * (step * half));
    return {volume.voxel(topLeft), volume.voxelDisplacement(u * step), volume.voxelDisplacement(v * -step), kSide,
            kSide};
}

/// One row of grey pixels under any window; transparent where the sample is missing.
void windowRow(const float* samples, const DICOMWindow& window, bool flip, std::uint8_t* pixel) {
    for (int column = 0; column < kSide; ++column, pixel += 4) {
        const float value = samples[column];
        if (!std::isfinite(value)) continue;  // the pixel stays (0, 0, 0, 0)
        const double g = window.normalized(value);
        pixel[0] = pixel[1] = pixel[2] = greyByte(flip ? 1 - g : g);
        pixel[3] = 255;
    }
}

}  // namespace

std::vector<std::uint8_t> fieldSection(const FieldSettings& request, const DICOMVolume& volume,
                                       const DICOMWindow& window, std::stop_token stop) {
    constexpr std::size_t kRow = kSide;
    // Kept for the thread's next section: a fresh buffer would be faulted in page by page
    // every time.
    thread_local std::vector<float> reused;
    std::vector<float>& samples = reused;  // the calling thread's, where the pool's threads also write
    samples.resize(kRow * kSide);
    std::vector<std::uint8_t> pixels(kRow * kSide * 4, 0);
    const std::optional<DICOMLinearRamp> ramp = window.linearRamp();
    // Each row is windowed on the thread that sampled it, straight after.
    const ResliceRowsWritten windowRows = [&](int first, int count) {
        for (int row = first; row < first + count; ++row) {
            const float* const line = samples.data() + static_cast<std::size_t>(row) * kRow;
            std::uint8_t* const out = pixels.data() + static_cast<std::size_t>(row) * kRow * 4;
            if (ramp)
                rampToRGBA(line, kRow, *ramp, volume.monochrome1, out, MissingPixel::transparent);
            else
                windowRow(line, window, volume.monochrome1, out);
        }
    };
    const ResliceUnits rows = [&](int count, const std::function<void(int)>& body) { parallelRows(count, stop, body); };
    sampleVoxelPlane(volume, sectionGrid(request, volume), samples.data(), stop, rows, windowRows);
    return pixels;
}

}  // namespace varnholt
