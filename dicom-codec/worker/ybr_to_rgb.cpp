/*
 * Each pixel is converted in double precision, then rounded and clamped once per output channel as
 * it is written back over its own input.
 */
#include "worker/ybr_to_rgb.h"

#include <algorithm>
#include <cmath>

namespace dicom_codec {

void ybrFullToRgb(float* samples, size_t pixelCount, unsigned bitsStored) {
    const double half = std::ldexp(1.0, static_cast<int>(bitsStored) - 1);
    const double maximum = std::ldexp(1.0, static_cast<int>(bitsStored)) - 1;
    const auto channel = [maximum](double value) {
        const double rounded = std::round(value);
        // With 8 bits stored, half is 128 and maximum 255: Y 250 with Cr 200 gives 250 + 1.402 *
        // 72 = 350.944, rounded to 351 and stored as 255.
        return rounded <= 0 ? 0.0f : static_cast<float>(std::min(rounded, maximum));
    };
    for (size_t i = 0; i < pixelCount; ++i) {
        float* pixel = samples + 3 * i;
        // All three inputs are copied before the first write, because green still needs Y after
        // pixel[0] already holds red.
        const double y = pixel[0];
        const double cb = pixel[1] - half;
        const double cr = pixel[2] - half;
        pixel[0] = channel(y + 1.402 * cr);
        pixel[1] = channel(y - 0.344136 * cb - 0.714136 * cr);
        pixel[2] = channel(y + 1.772 * cb);
    }
}

}  // namespace dicom_codec
