/*
 * Renders an image's float samples as 8-bit RGBA and proposes a window for them. rgba checks the
 * dimensions and the buffer, then maps grey samples through the window or colour samples by their
 * maximum; an empty result means the image cannot be rendered. presentedRGBA starts from those
 * bytes and moves whole pixels for flips and quarter turns, so brightness is settled before
 * orientation.
 */
#include "dicom/dicom_image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dicom/dicom_pixel_loops.h"

namespace varnholt {

namespace {

// The largest image, in samples, that is rendered at all.
constexpr int64_t kMaximumSamples = 128'000'000;

// Clamped before the cast, since converting an out-of-range double to uint8_t is undefined; the
// fraction is cut off, so 0.5 gives 127. NaN would pass through the clamp, which is why samples
// are tested for being finite first.
uint8_t byteOf(double fraction) { return static_cast<uint8_t>(std::clamp(fraction * 255, 0.0, 255.0)); }

}  // namespace

std::vector<uint8_t> DICOMImage::rgba(const DICOMWindow& window, bool inverted) const {
    if (width <= 0 || height <= 0 || (components != 1 && components != 3)) return {};
    // Dividing the limit avoids an overflowing product: a colour image 10'000 rows high may be at
    // most 12'800 / 3 = 4'266 columns wide. The line above has already ruled out a zero height.
    if (width > (kMaximumSamples / height) / components) return {};
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!values || values->size() != pixels * static_cast<size_t>(components)) return {};

    // Filling with 255 makes every pixel opaque from the start, so the code below needs to set
    // only the three colour bytes.
    std::vector<uint8_t> bytes(pixels * 4, 255);
    const float* source = values->data();
    if (components == 1) {
        // MONOCHROME1 shows low values bright, so it is flipped by default and a requested
        // inversion cancels that.
        const bool flip = inverted != monochrome1;
        if (const auto ramp = window.linearRamp()) {
            // The common window, without its checks for every pixel.
            inParts(pixels, [&](std::size_t first, std::size_t length) {
                rampToRGBA(source + first, length, *ramp, flip, bytes.data() + first * 4);
            });
            return bytes;
        }
        for (size_t i = 0; i < pixels; ++i) {
            uint8_t* out = &bytes[i * 4];
            // Padding arrives as NaN and stays black, with or without inversion.
            if (!std::isfinite(source[i])) {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            double n = window.normalized(source[i]);
            if (flip) n = 1 - n;
            out[0] = out[1] = out[2] = byteOf(n);
        }
        return bytes;
    }

    // Colour ignores the window: samples are scaled by their maximum, or by 255 when that is not a
    // usable number.
    const double divisor = std::isfinite(colorMaximum) && colorMaximum > 0 ? static_cast<double>(colorMaximum) : 255.0;
    for (size_t i = 0; i < pixels; ++i) {
        for (size_t channel = 0; channel < 3; ++channel) {
            double t = source[i * 3 + channel] / divisor;
            if (!std::isfinite(t)) {
                bytes[i * 4 + channel] = 0;
                continue;
            }
            if (inverted) t = 1 - t;
            bytes[i * 4 + channel] = byteOf(t);
        }
    }
    return bytes;
}

std::optional<DICOMImage::Presented> DICOMImage::presentedRGBA(const DICOMWindow& window, bool inverted, bool flipX,
                                                               bool flipY, double rotation) const {
    if (!std::isfinite(rotation) || std::fmod(rotation, 90.0) != 0) return std::nullopt;
    std::vector<uint8_t> bytes = rgba(window, inverted);
    if (bytes.empty()) return std::nullopt;

    double turned = std::fmod(rotation, 360.0);
    // fmod keeps the sign, so -90 becomes 270 and counts as three quarter turns.
    if (turned < 0) turned += 360;
    const int quarters = static_cast<int>(turned / 90) % 4;
    // A plane whose head end lies at the bottom is turned upright by default, and a requested
    // vertical flip undoes that.
    const bool flipV = flipY != superiorAtBottom();
    if (quarters == 0 && !flipX && !flipV) return Presented{std::move(bytes), width, height};

    const bool sideways = quarters % 2 == 1;
    Presented out{std::vector<uint8_t>(bytes.size(), 255), sideways ? height : width, sideways ? width : height};
    for (int y = 0; y < height; ++y) {
        // Flips come before the turn. One quarter is clockwise: in a 4 × 3 image the top left
        // pixel (0, 0) goes to (2, 0), the top right of the 3 × 4 result.
        const int my = flipV ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            const int mx = flipX ? width - 1 - x : x;
            int tx = mx, ty = my;
            switch (quarters) {
                case 1:
                    tx = height - 1 - my;
                    ty = mx;
                    break;
                case 2:
                    tx = width - 1 - mx;
                    ty = height - 1 - my;
                    break;
                case 3:
                    tx = my;
                    ty = width - 1 - mx;
                    break;
                default:
                    break;
            }
            const uint8_t* from = &bytes[(static_cast<size_t>(y) * width + x) * 4];
            uint8_t* to = &out.rgba[(static_cast<size_t>(ty) * out.width + tx) * 4];
            std::copy(from, from + 3, to);
        }
    }
    return out;
}

DICOMWindow DICOMImage::autoWindow() const {
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    if (values) {
        for (float value : *values) {
            if (!std::isfinite(value)) continue;
            lo = std::min(lo, value);
            hi = std::max(hi, value);
        }
    }
    // Still in their starting order when no finite value was seen, also for a missing buffer.
    if (lo > hi) return DICOMWindow{0, 1};
    const double low = lo, high = hi;
    if (low == high) return DICOMWindow{low + 0.5, 2};
    // The range counts both end values: samples from 0 to 4095 give {2048, 4096}.
    return DICOMWindow{(high + low + 1) / 2, std::max(high - low + 1, 1.0)};
}

bool DICOMImage::superiorAtBottom() const {
    if (!geometry) return false;
    const DICOMVector& row = geometry->row;
    // In patient coordinates z grows towards the head, so this holds when the rows run mainly that
    // way; an exact tie with x or y counts as no.
    return row.z > std::abs(row.x) && row.z > std::abs(row.y);
}

bool operator==(const DICOMImage& a, const DICOMImage& b) {
    // The pointer test spares comparing a shared buffer and also accepts two missing ones.
    const bool sameValues = a.values == b.values || (a.values && b.values && *a.values == *b.values);
    return sameValues && a.width == b.width && a.height == b.height && a.components == b.components &&
           a.columnSpacing == b.columnSpacing && a.rowSpacing == b.rowSpacing && a.calibrated == b.calibrated &&
           a.geometry == b.geometry && a.defaultWindow == b.defaultWindow && a.monochrome1 == b.monochrome1 &&
           a.units == b.units && a.colorMaximum == b.colorMaximum;
}

}  // namespace varnholt
