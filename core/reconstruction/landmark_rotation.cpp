/*
 * Turns two paired, centred point clouds into a unit quaternion and applies it to vectors. fit
 * sums the coordinate products of the pairs, arranges them as a symmetric 4 × 4 matrix and
 * normalises the eigenvector that principalEigenvector returns. That method diagonalises its own
 * copy by plane rotations and refuses any matrix whose top eigenvalue does not stand clear of the
 * next.
 */
#include "reconstruction/landmark_rotation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "dicom/dicom_error.h"

namespace varnholt {

namespace {

constexpr int kMaximumRotations = 64;
// An absolute limit works because the clouds arrive already scaled by their largest distance; the
// two limits below are multiplied by the matrix norm.
constexpr double kNegligibleNorm = 1e-12;
constexpr double kConverged = 1e-15;
constexpr double kDistinctEigenvalues = 1e-10;

[[noreturn]] void throwAmbiguous() {
    throw DICOMError("По этим парам нельзя однозначно определить поворот. Проверьте соответствие ориентиров.");
}

}  // namespace

LandmarkRotation LandmarkRotation::fit(const LandmarkCloud& atlas, const LandmarkCloud& scan) {
    // s[i][j] = Σ a_i · b_j over the pairs, i and j the coordinates x, y, z.
    double s[3][3] = {};
    // Surplus points of the longer cloud are ignored; with no pairs the matrix stays zero and is
    // refused as ambiguous.
    const size_t count = std::min(atlas.points.size(), scan.points.size());
    for (size_t n = 0; n < count; ++n) {
        const double a[3] = {atlas.points[n].x, atlas.points[n].y, atlas.points[n].z};
        const double b[3] = {scan.points[n].x, scan.points[n].y, scan.points[n].z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s[i][j] += a[i] * b[j];
    }
    const double xx = s[0][0], xy = s[0][1], xz = s[0][2];
    const double yx = s[1][0], yy = s[1][1], yz = s[1][2];
    const double zx = s[2][0], zy = s[2][1], zz = s[2][2];
    // For identical clouds s is symmetric, so the differences in the first row and column vanish
    // and the result is the identity, (±1, 0, 0, 0).
    const Matrix n = {{
        {xx + yy + zz, yz - zy, zx - xz, xy - yx},
        {yz - zy, xx - yy - zz, xy + yx, zx + xz},
        {zx - xz, xy + yx, -xx + yy - zz, yz + zy},
        {xy - yx, zx + xz, yz + zy, -xx - yy + zz},
    }};

    const std::array<double, 4> q = principalEigenvector(n);
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (length == 0 || !std::isfinite(length)) throw DICOMError(std::string(kLandmarksOutOfRange));
    return {q[0] / length, DICOMVector(q[1], q[2], q[3]) / length};
}

std::array<double, 4> LandmarkRotation::principalEigenvector(Matrix a) {
    Matrix v{};
    for (int i = 0; i < 4; ++i) v[i][i] = 1;
    double norm = 0;
    for (const auto& row : a)
        for (double entry : row) norm = std::max(norm, std::abs(entry));
    // A separate pass is needed because std::max keeps the old norm when the entry is NaN.
    for (const auto& row : a)
        for (double entry : row)
            if (!std::isfinite(entry)) throwAmbiguous();
    if (!(norm > kNegligibleNorm)) throwAmbiguous();

    for (int rotations = 0;; ++rotations) {
        int p = 0, q = 1;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                if (std::abs(a[i][j]) > std::abs(a[p][q])) {
                    p = i;
                    q = j;
                }
        // Testing before the division by a[p][q] lets a diagonal matrix leave at once, and accepts
        // one that converges on the last permitted rotation.
        if (std::abs(a[p][q]) <= norm * kConverged) break;
        if (rotations == kMaximumRotations) throwAmbiguous();

        const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        // The smaller root keeps |t| ≤ 1. With a[p][p] = 1, a[q][q] = 3 and a[p][q] = 1, theta is
        // 1, t is about 0.414, and the diagonal becomes 0.586 and 3.414.
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::abs(theta) + std::hypot(1.0, theta));
        const double c = 1 / std::sqrt(t * t + 1);
        const double s = t * c;
        // Both diagonal updates need the old a[p][q], so it is zeroed after them.
        a[p][p] -= t * a[p][q];
        a[q][q] += t * a[p][q];
        a[p][q] = a[q][p] = 0;
        for (int k = 0; k < 4; ++k) {
            if (k != p && k != q) {
                const double kp = a[k][p], kq = a[k][q];
                a[k][p] = a[p][k] = c * kp - s * kq;
                a[k][q] = a[q][k] = s * kp + c * kq;
            }
            // The same rotation is applied to the columns of v, so column i ends as the
            // eigenvector for a[i][i].
            const double vp = v[k][p], vq = v[k][q];
            v[k][p] = c * vp - s * vq;
            v[k][q] = s * vp + c * vq;
        }
    }

    std::array<int, 4> order = {0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(), [&a](int i, int j) { return a[i][i] > a[j][j]; });
    if (!(a[order[0]][order[0]] - a[order[1]][order[1]] > norm * kDistinctEigenvalues)) throwAmbiguous();
    return {v[0][order[0]], v[1][order[0]], v[2][order[0]], v[3][order[0]]};
}

// Expands the quaternion product into two cross products, which is a rotation only for unit
// length. With scalar 0 and imaginary (0, 0, 1), (1, 0, 0) gives t = (0, 1, 0) and the result (-1,
// 0, 0).
DICOMVector LandmarkRotation::apply(DICOMVector v) const {
    const DICOMVector t = v * scalar + imaginary.cross(v);
    return v + imaginary.cross(t) * 2;
}

}  // namespace varnholt
