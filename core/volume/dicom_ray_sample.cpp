#include "volume/dicom_ray_sample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

/// Linear blend with the grid's snap: fractions within 1e-7 of a lattice point give
/// that point's value.
double blend(double a, double b, double t) {
    if (t <= 0.0000001) return a;
    if (t >= 0.9999999) return b;
    return a + t * (b - a);
}

/// The cell around the sample and its fractions: lower index, upper neighbour, size.
struct Axis {
    int lower = 0;
    int upper = 0;
    int size = 0;
    double fraction = 0;
};

Axis cellAxis(double coordinate, int size, bool alwaysNeighbour) {
    Axis axis;
    axis.size = size;
    const double clamped = std::clamp(coordinate, 0.0, static_cast<double>(size - 1));
    axis.lower = std::min(std::max(size - 2, 0), static_cast<int>(clamped));
    axis.upper = (alwaysNeighbour || size > 1) ? axis.lower + 1 : axis.lower;
    axis.fraction = clamped - axis.lower;
    return axis;
}

struct Grid {
    const float* values;
    std::size_t columns;
    std::size_t plane;  // columns × rows

    double at(int x, int y, int z) const {
        return values[static_cast<std::size_t>(x) + columns * static_cast<std::size_t>(y) +
                      plane * static_cast<std::size_t>(z)];
    }
};

/// The slope of f along one lattice line, blended between the lattice points around
/// the sample: central differences where the outer neighbour exists and is finite.
template <typename Line>
double latticeSlope(const Line& f, const Axis& axis) {
    const double a = f(axis.lower);
    const double b = f(axis.upper);
    if (!std::isfinite(a) || !std::isfinite(b)) return 0;
    double atLower = b - a;
    if (axis.lower >= 1) {
        const double before = f(axis.lower - 1);
        if (std::isfinite(before)) atLower = (b - before) / 2;
    }
    double atUpper = b - a;
    if (axis.lower + 2 < axis.size) {
        const double after = f(axis.lower + 2);
        if (std::isfinite(after)) atUpper = (after - a) / 2;
    }
    return blend(atLower, atUpper, axis.fraction);
}

/// Slope of the monotone cubic at a plane from the step Z inside the cell and the step d
/// beyond it.
double hermiteSlope(double step, double outer) {
    if (!std::isfinite(outer)) return step;
    if (step * outer > 0) return 2 * step * outer / (step + outer);
    return 0;
}

}  // namespace

bool smoothesBetweenSlices(const DICOMVolume& volume) {
    return 1.15 * std::max(volume.xStep.length(), volume.yStep.length()) < 1 / volume.inverseZ.length();
}

std::optional<DICOMRaySample> raySample(const DICOMVolume& volume, DICOMVector voxel, bool smoothSlices,
                                        const DICOMWindow& window, double threshold) {
    if (!std::isfinite(voxel.x) || !std::isfinite(voxel.y) || !std::isfinite(voxel.z)) return std::nullopt;
    const auto [columns, rows, slices] = volume.dimensions;
    const Axis ax = cellAxis(voxel.x, columns, false);
    const Axis ay = cellAxis(voxel.y, rows, false);
    const Axis az = cellAxis(voxel.z, slices, true);
    const Grid grid{volume.values->data(), static_cast<std::size_t>(columns),
                    static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)};

    const auto planeValue = [&](int z) {
        return blend(blend(grid.at(ax.lower, ay.lower, z), grid.at(ax.upper, ay.lower, z), ax.fraction),
                     blend(grid.at(ax.lower, ay.upper, z), grid.at(ax.upper, ay.upper, z), ax.fraction),
                     ay.fraction);
    };
    const double lowerPlane = planeValue(az.lower);
    const double upperPlane = planeValue(az.upper);
    const double step = upperPlane - lowerPlane;
    double value = blend(lowerPlane, upperPlane, az.fraction);
    if (!std::isfinite(value)) return std::nullopt;

    const bool cubic = smoothSlices && std::isfinite(lowerPlane) && std::isfinite(upperPlane) &&
                       lowerPlane != upperPlane;
    double cubicSlope = 0;
    if (cubic) {
        const double before = az.lower >= 1 ? lowerPlane - planeValue(az.lower - 1) : step;
        const double after = az.lower + 2 < slices ? planeValue(az.lower + 2) - upperPlane : step;
        const double m0 = hermiteSlope(step, before);
        const double m1 = hermiteSlope(step, after);
        const double t = std::clamp(az.fraction, 0.0, 1.0);
        const double p = 3 * step - 2 * m0 - m1;
        const double q = m0 + m1 - 2 * step;
        value = std::clamp(lowerPlane + t * (m0 + t * (p + t * q)), std::min(lowerPlane, upperPlane),
                           std::max(lowerPlane, upperPlane));
        cubicSlope = m0 + t * (2 * p + 3 * t * q);
    }

    const double windowed = window.normalized(static_cast<float>(value));
    if (windowed <= threshold) return std::nullopt;

    const auto alongX = [&](int x) {
        return blend(blend(grid.at(x, ay.lower, az.lower), grid.at(x, ay.upper, az.lower), ay.fraction),
                     blend(grid.at(x, ay.lower, az.upper), grid.at(x, ay.upper, az.upper), ay.fraction),
                     az.fraction);
    };
    const auto alongY = [&](int y) {
        return blend(blend(grid.at(ax.lower, y, az.lower), grid.at(ax.upper, y, az.lower), ax.fraction),
                     blend(grid.at(ax.lower, y, az.upper), grid.at(ax.upper, y, az.upper), ax.fraction),
                     az.fraction);
    };
    const double gx = latticeSlope(alongX, ax);
    const double gy = latticeSlope(alongY, ay);
    const double gz = cubic ? cubicSlope : smoothSlices ? 0 : latticeSlope(planeValue, az);

    return DICOMRaySample{windowed, volume.inverseX * gx + volume.inverseY * gy + volume.inverseZ * gz};
}
