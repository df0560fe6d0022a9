/*
 * Builds the Russian captions for a volume's slices. The plane's normal comes from the affine
 * matrix, its largest component picks the anatomical name, and its tilt from that axis decides
 * whether an oblique angle is added. Without a matrix the texts speak of voxel axes only.
 */
#include <cmath>

#include <fmt/format.h>

#include "nifti/nifti_volume.h"

namespace varnholt {

namespace {

// The constant the captions were specified with; the angle is shown to one decimal.
constexpr float kPi = 3.1415925f;
constexpr float kObliqueDegrees = 1;

constexpr const char* kNoOrientation = "Воксельная плоскость · ориентация не задана";
constexpr const char* kNoNormal = "Ориентация плоскости не определена";
constexpr const char* kSagittal = "Planum sagittale · сагиттальная";
constexpr const char* kCoronal = "Planum coronale · фронтальная";
constexpr const char* kTransverse = "Planum transversum · аксиальная";

constexpr std::string_view kOrientationKept =
    "Матрица ориентации сохранена. Показаны воксельные оси I/J/K; клиническая ориентация не подтверждена.";
constexpr std::string_view kOrientationMissing = "Матрица ориентации отсутствует. Только воксельные оси I/J/K.";

}  // namespace

std::string NiftiVolume::nativePlaneDescription(int axis) const {
    if (axis < 0 || axis > 2 || !affine) return kNoOrientation;
    const int first = axis == 0 ? 1 : 0;
    const int second = axis == 2 ? 1 : 2;
    const auto column = [&](int voxelAxis) {
        // The matrix is stored row by row, so a column's entries lie 4 apart.
        return std::array<double, 3>{(*affine)[voxelAxis], (*affine)[4 + voxelAxis], (*affine)[8 + voxelAxis]};
    };
    const auto u = column(first), v = column(second);
    // Cross product of the in-plane directions; its sign is irrelevant, as only absolute values
    // are used below.
    const std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!std::isfinite(length) || length == 0) return kNoNormal;

    const double ax = std::abs(n[0]), ay = std::abs(n[1]), az = std::abs(n[2]);
    const char* name = kTransverse;
    double dominant = az;
    // Ties go to sagittal, then coronal.
    if (ax >= ay && ax >= az) {
        name = kSagittal;
        dominant = ax;
    } else if (ay >= az) {
        name = kCoronal;
        dominant = ay;
    }
    // Rounding can push the ratio just above 1, where acos gives NaN. A normal of (0, 0.5, 0.866)
    // is named transverse with 30.0°.
    const float angle = static_cast<float>(std::acos(std::min(dominant / length, 1.0))) * 180 / kPi;
    if (angle < kObliqueDegrees) return std::string(name) + " (по NIfTI)";
    return fmt::format("{} · косая, {:.1f}°", name, angle);
}

std::string_view NiftiVolume::orientationNote() const { return affine ? kOrientationKept : kOrientationMissing; }

}  // namespace varnholt
