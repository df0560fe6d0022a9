/*
 * Measures the finite pixel values inside a rectangle or ellipse in a single pass. The image and
 * corners are validated first, then cut to inclusive column and row spans, and the values found
 * there feed a running accumulator whose totals become the statistics.
 */
#include "volume/dicom_roi_statistics.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

namespace {

constexpr int64_t kMaximumPixels = 128'000'000;

/// An inclusive run of pixel indices.
struct Span {
    int first = 0, last = 0;
};

/// The pixels whose integer coordinate lies between a and b, cut to 0…size − 1.
std::optional<Span> spanBetween(double a, double b, int size) {
    // Corners 7.2 and 2.5 with size 6 give pixels 3 to 5; corners 2.2 and 2.8 enclose no integer
    // and give nothing. Clamping happens in double, so a distant corner never reaches the int
    // cast.
    const double first = std::max(std::ceil(std::min(a, b)), 0.0);
    const double last = std::min(std::floor(std::max(a, b)), static_cast<double>(size - 1));
    if (first > last) return std::nullopt;
    return Span{static_cast<int>(first), static_cast<int>(last)};
}

bool consistent(const DICOMImage& image) {
    // Dividing the limit by the height avoids multiplying two unchecked ints.
    if (image.components != 1 || image.width < 1 || image.height < 1 || image.width > kMaximumPixels / image.height)
        return false;
    // A missing buffer counts as zero values and so fails the comparison, which lets measure
    // dereference image.values.
    const size_t values = image.values ? image.values->size() : 0;
    return static_cast<size_t>(image.width) * static_cast<size_t>(image.height) == values;
}

/// Welford's running mean and sum of squared deviations, with the extremes.
struct Running {
    int64_t count = 0;
    double mean = 0, m2 = 0, minimum = 0, maximum = 0;

    void add(double v) {
        if (count == 0) minimum = maximum = v;
        count += 1;
        const double delta = v - mean;
        mean += delta / static_cast<double>(count);
        // One factor uses the old mean and the other the new. Adding 2 and then 4 gives delta 2,
        // mean 3 and m2 = 2 × 1 = 2, hence a variance of 2 / 2 = 1.
        m2 += delta * (v - mean);
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
};

}  // namespace

std::optional<DICOMROIStatistics> DICOMROIStatistics::measure(const DICOMImage& image, double x0, double y0, double x1,
                                                              double y1, bool ellipse) {
    if (!consistent(image)) return std::nullopt;
    // Must precede spanBetween, whose comparisons and int casts assume finite corners.
    for (double value : {x0, y0, x1, y1, image.columnSpacing, image.rowSpacing})
        if (!std::isfinite(value)) return std::nullopt;
    if (!(image.columnSpacing > 0 && image.rowSpacing > 0)) return std::nullopt;
    const auto columns = spanBetween(x0, x1, image.width);
    const auto rows = spanBetween(y0, y1, image.height);
    if (!columns || !rows) return std::nullopt;
    // A zero radius would be a divisor below; a flat rectangle may still cover a line of pixels.
    if (ellipse && (x1 - x0 == 0 || y1 - y0 == 0)) return std::nullopt;

    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double rx = std::abs(x1 - x0) / 2, ry = std::abs(y1 - y0) / 2;
    const std::vector<float>& values = *image.values;
    Running running;
    for (int row = rows->first; row <= rows->last; ++row) {
        const double dy = ellipse ? (row - cy) / ry : 0;
        for (int column = columns->first; column <= columns->last; ++column) {
            if (ellipse) {
                const double dx = (column - cx) / rx;
                if (!(dx * dx + dy * dy <= 1)) continue;
            }
            const double value =
                values[static_cast<size_t>(image.width) * static_cast<size_t>(row) + static_cast<size_t>(column)];
            // Skipped NaN or infinite pixels also leave the count, so the area covers only pixels
            // that hold a value.
            if (std::isfinite(value)) running.add(value);
        }
    }
    if (running.count == 0) return std::nullopt;
    DICOMROIStatistics statistics;
    statistics.count = running.count;
    statistics.mean = running.mean;
    statistics.standardDeviation = std::sqrt(running.m2 / static_cast<double>(running.count));
    statistics.minimum = running.minimum;
    statistics.maximum = running.maximum;
    statistics.area = image.rowSpacing * image.columnSpacing * static_cast<double>(running.count);
    return statistics;
}

}  // namespace varnholt
