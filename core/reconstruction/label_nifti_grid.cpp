/*
 * Turns the header's placement matrices into grids in the series' coordinates and reduces them to
 * a start index and three signed strides. labelGridMapping() checks units and codes, builds a grid
 * from the sform, the qform or both, and hands it to mapping(), which pairs each file axis with
 * one series axis. The pairing tolerates a small error per step, which grows along an axis, so
 * agrees() then compares the whole boxes at their corners. Any mismatch ends in a DICOMError.
 */
#include "reconstruction/label_nifti_grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "dicom/dicom_error.h"
#include "nifti/nifti_header.h"
#include "nifti/nifti_quaternion.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

namespace field = nifti_field;

constexpr int kMillimetres = 2;
constexpr uint8_t kSpatialUnits = 0x07;
constexpr uint8_t kUnknownUnits = 0xC0;  // bits 6-7, outside the NIfTI-1 unit codes
constexpr uint16_t kScannerCode = 1;
// Leaves room for rounding in the stored floats, whose squares may add up to slightly more than 1.
constexpr double kMaximumQuaternionLength = 1.0000001;
constexpr double kUnitQuaternionMargin = 1e-7;
constexpr double kStepTolerance = 1e-5;  // relative to the series step
constexpr double kCornerMillimetres = 0.001;
constexpr double kCornerVoxels = 0.001;

constexpr const char* kUnitsAndCodes = "Нужны миллиметры и координаты сканера в qform или sform (код 1).";
constexpr const char* kBadQuaternion = "Некорректный кватернион или знак qfac в NIfTI.";
constexpr const char* kDisagreement = "Матрицы qform и sform задают разные положения маски.";
constexpr const char* kNotOneToOne = "Геометрия маски не совпадает с серией DICOM один к одному.";

/// What the grid functions need of the header besides its matrices.
struct FileAxes {
    std::array<int, 3> dims{};
    std::array<double, 3> spacing{};
};

/// The series' left-posterior-superior coordinates of a right-anterior-superior vector.
DICOMVector fromRAS(double x, double y, double z) { return {-x, -y, z}; }

// Column n of the matrix is the step along file axis n, and the fourth column is the position of
// voxel (0, 0, 0).
LabelNIfTIGrid sformGrid(const NiftiHeader& header) {
    LabelNIfTIGrid grid;
    for (int n = 0; n < 3; ++n) grid.axes[n] = fromRAS(header.srow(0, n), header.srow(1, n), header.srow(2, n));
    grid.origin = fromRAS(header.srow(0, 3), header.srow(1, 3), header.srow(2, 3));
    return grid;
}

LabelNIfTIGrid qformGrid(const NiftiHeader& header, const FileAxes& file) {
    double b = header.quatern(0), c = header.quatern(1), d = header.quatern(2);
    const double s = b * b + c * c + d * d;
    const double qfac = header.pixdim(0);
    // A qfac of 0 is refused like any value other than 1 and −1.
    if (!std::isfinite(s) || s > kMaximumQuaternionLength || (qfac != 1 && qfac != -1))
        throw DICOMError(kBadQuaternion);
    double a = 0;
    // The header stores only b, c and d; a follows from the unit length, so b = c = 0 and d = 0.6
    // give a = 0.8. Near s = 1 the root would magnify rounding (a shortfall of 1e-7 already gives
    // a ≈ 0.0003) or meet a negative number, so a stays 0 and the other three are normalized.
    if (1 - s < kUnitQuaternionMargin) {
        const double length = std::sqrt(s);
        b /= length;
        c /= length;
        d /= length;
    } else {
        a = std::sqrt(1 - s);
    }
    const NiftiRotation r = niftiQuaternionRotation(a, b, c, d);
    LabelNIfTIGrid grid;
    for (int n = 0; n < 3; ++n)
        grid.axes[n] = fromRAS(r[0][n], r[1][n], r[2][n]) * (file.spacing[n] * (n == 2 ? qfac : 1));
    grid.origin = fromRAS(header.qoffset(0), header.qoffset(1), header.qoffset(2));
    return grid;
}

/// The one series axis each file axis runs along (forwards or backwards), with the
/// same size and spacing; the grid they make must agree with the file's.
LabelVoxelMapping mapping(const LabelNIfTIGrid& grid, const FileAxes& file, const DICOMVolume& volume) {
    const std::array<DICOMVector, 3> steps{volume.xStep, volume.yStep, volume.zStep};
    const std::array<int64_t, 3> strides{1, volume.dimensions[0], int64_t{volume.dimensions[0]} * volume.dimensions[1]};
    // Keeps two file axes from claiming the same series axis, which would break the one-to-one
    // mapping.
    std::array<bool, 3> used{};
    LabelVoxelMapping result;
    LabelNIfTIGrid series{{}, volume.origin};
    for (int n = 0; n < 3; ++n) {
        std::vector<int> candidates;
        for (int w = 0; w < 3; ++w) {
            const double length = steps[w].length();
            // The smaller of sum and difference accepts an axis running either way, and tests
            // direction and step length together.
            const double apart = std::min((grid.axes[n] + steps[w]).length(), (grid.axes[n] - steps[w]).length());
            if (!used[w] && volume.dimensions[w] == file.dims[n] && apart <= length * kStepTolerance)
                candidates.push_back(w);
        }
        // No candidate means an oblique or differently sized axis. NaN steps also end here, since
        // their comparison is false.
        if (candidates.size() != 1) throw DICOMError(kNotOneToOne);
        const int w = candidates.front();
        const double length = steps[w].length();
        // The sform's axes do not use the header's spacing, so it is checked separately.
        if (!(std::abs(file.spacing[n] - length) <= length * kStepTolerance)) throw DICOMError(kNotOneToOne);
        used[w] = true;
        // A reversed axis starts at its far end and counts down. With sizes 4 × 3 × 2, reversing
        // the second axis adds 2 × 4 = 8 to the base and makes the stride −4. The series origin
        // moves along, so both grids start at file voxel (0, 0, 0).
        if (grid.axes[n].dot(steps[w]) < 0) {
            result.base += (file.dims[n] - 1) * strides[w];
            series.origin = series.origin + steps[w] * (file.dims[n] - 1);
            result.strides[n] = -strides[w];
            series.axes[n] = steps[w] * -1;
        } else {
            result.strides[n] = strides[w];
            series.axes[n] = steps[w];
        }
    }
    // A step error within tolerance can still add up: 1e-5 of a 1 mm step over 512 voxels is about
    // 0.005 mm, more than the corners may differ.
    if (!series.agrees(grid, file.dims, volume)) throw DICOMError(kNotOneToOne);
    return result;
}

}  // namespace

bool LabelNIfTIGrid::agrees(const LabelNIfTIGrid& other, const std::array<int, 3>& dims,
                            const DICOMVolume& volume) const {
    for (int corner = 0; corner < 8; ++corner) {
        DICOMVector here = origin, there = other.origin;
        for (int n = 0; n < 3; ++n) {
            // Bit n of the corner picks the lower or upper outer face: −0.5 or 3.5 for a size of
            // 4. The gap between two grids is linear in the indices, so its length peaks at a
            // corner and eight tests cover the whole box.
            const double index = (corner >> n) & 1 ? dims[n] - 0.5 : -0.5;
            here = here + axes[n] * index;
            there = there + other.axes[n] * index;
        }
        const DICOMVector apart = here - there;
        // The voxel limit is the stricter one for steps under 1 mm. The negated comparisons make
        // NaN count as disagreement.
        if (!(apart.length() <= kCornerMillimetres) || !(volume.voxelDisplacement(apart).length() <= kCornerVoxels))
            return false;
    }
    return true;
}

LabelVoxelMapping labelGridMapping(const NiftiHeader& header, const DICOMVolume& volume) {
    FileAxes file;
    for (int n = 0; n < 3; ++n) {
        file.dims[n] = header.dimI16(n + 1);
        file.spacing[n] = header.pixdim(n + 1);
    }
    const uint8_t units = header.byte(field::kXyztUnits);
    // Read as unsigned, a negative code becomes a large number and fails the upper limit below.
    const uint16_t qformCode = header.u16(field::kQformCode), sformCode = header.u16(field::kSformCode);
    const bool spacingValid =
        std::all_of(file.spacing.begin(), file.spacing.end(), [](double s) { return std::isfinite(s) && s > 0; });
    // Only the low three bits must say millimetres; a time unit in bits 3–5 is ignored, so 2 + 8 =
    // 10 passes.
    if ((units & kSpatialUnits) != kMillimetres || (units & kUnknownUnits) != 0 || !spacingValid ||
        qformCode > kScannerCode || sformCode > kScannerCode || (qformCode == 0 && sformCode == 0))
        throw DICOMError(kUnitsAndCodes);

    // The sform decides the result whenever it is present; a qform beside it can only cause a
    // refusal.
    if (sformCode == kScannerCode) {
        const LabelNIfTIGrid sform = sformGrid(header);
        if (qformCode == kScannerCode) {
            const LabelNIfTIGrid qform = qformGrid(header, file);
            if (!qform.agrees(sform, file.dims, volume)) throw DICOMError(kDisagreement);
            mapping(qform, file, volume);  // the qform must line up on its own as well
        }
        return mapping(sform, file, volume);
    }
    // The code check above leaves only a qform with code 1 here.
    return mapping(qformGrid(header, file), file, volume);
}

}  // namespace varnholt
