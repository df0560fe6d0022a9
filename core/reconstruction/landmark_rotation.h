#pragma once
// The rotation of a rigid landmark fit: a unit quaternion that turns atlas directions into
// study directions, found by Horn's closed-form method from the principal eigenvector of
// a symmetric 4 × 4 matrix (classical Jacobi).
#include <array>

#include "dicom/dicom_vector.h"
#include "reconstruction/landmark_cloud.h"

namespace varnholt {

struct LandmarkRotation {
    using Matrix = std::array<std::array<double, 4>, 4>;  // four rows

    double scalar = 1;
    DICOMVector imaginary;

    /// The least-squares rotation of the atlas cloud onto the study cloud, paired by index.
    /// Throws DICOMError when the rotation is not unique or the numbers overflow.
    static LandmarkRotation fit(const LandmarkCloud& atlas, const LandmarkCloud& scan);
    /// The eigenvector of the largest eigenvalue of a symmetric matrix; throws DICOMError
    /// when the matrix is negligible, Jacobi does not converge in 64 rotations, or the two
    /// largest eigenvalues are too close for the vector to be unique.
    static std::array<double, 4> principalEigenvector(Matrix matrix);
    /// v rotated by the quaternion.
    DICOMVector apply(DICOMVector v) const;

    friend bool operator==(const LandmarkRotation&, const LandmarkRotation&) = default;
};

}  // namespace varnholt
