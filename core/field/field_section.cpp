// The grey section image of a request: the volume sampled on the section plane, 2 ×
// radius millimetres across, centred on the field centre moved by `depth` along the
// plane's normal, +v up and +u to the right.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "field/field_preparation.h"
#include "support/parallel_rows.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

/// g × 255 truncated toward zero, within 0 … 255 (0 for NaN).
std::uint8_t greyByte(double g) {
    const double scaled = g * 255;
    if (!(scaled > 0)) return 0;
    return scaled >= 255 ? 255 : static_cast<std::uint8_t>(scaled);
}

}  // namespace

std::vector<std::uint8_t> fieldSection(const FieldSettings& request, const DICOMVolume& volume,
                                       const DICOMWindow& window, std::stop_token stop) {
    constexpr int kSide = kFieldSectionSize;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide * 4, 0);
    const FieldMatrix basis = request.basis();
    const FieldVector u = basis.columns[0], v = basis.columns[1], n = basis.columns[2];
    const float step = static_cast<float>(2 * request.radius) / kSide;
    const float depth = static_cast<float>(request.depth);
    const float middle = kSide / 2;  // 192

    parallelRows(kSide, stop, [&](int row) {
        const FieldVector rowOrigin = v * (step * (middle - 0.5f - static_cast<float>(row))) + n * depth;
        std::uint8_t* pixel = pixels.data() + static_cast<std::size_t>(row) * kSide * 4;
        for (int column = 0; column < kSide; ++column, pixel += 4) {
            const FieldVector point = rowOrigin + u * (step * (static_cast<float>(column) + 0.5f - middle));
            const std::optional<float> value = volume.sample(patientPoint(point, request.center));
            if (!value || !std::isfinite(*value)) continue;
            double g = window.normalized(*value);
            if (volume.monochrome1) g = 1 - g;
            const std::uint8_t grey = greyByte(g);
            pixel[0] = pixel[1] = pixel[2] = grey;
            pixel[3] = 255;
        }
    });
    return pixels;
}

}  // namespace varnholt
