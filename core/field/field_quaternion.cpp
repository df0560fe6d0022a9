/*
 * Quaternion arithmetic in single precision, with the vector part in x, y, z and the scalar in w.
 * Products follow Hamilton's order, so `a * b` rotates by b first and then by a. Results are not
 * renormalized on the way, and `rotate` relies on unit length.
 */
#include <cmath>

#include "field/field_vector.h"

namespace varnholt {

// The axis must have unit length for the result to have it.
FieldQuaternion FieldQuaternion::rotation(float radians, FieldVector axis) {
    const float half = radians / 2;
    const float sine = std::sin(half);
    return {axis.x * sine, axis.y * sine, axis.z * sine, std::cos(half)};
}

FieldQuaternion FieldQuaternion::fromBasis(const FieldMatrix& basis) {
    // m[i][j] is component j of column i.
    const auto m = [&basis](int column, int row) {
        const FieldVector& c = basis.columns[static_cast<std::size_t>(column)];
        return row == 0 ? c.x : row == 1 ? c.y : c.z;
    };
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    // Each branch divides by r, four times the component it takes from the diagonal. Choosing a
    // large component keeps r well away from zero for an orthonormal, right-handed basis.
    if (trace >= 0) {
        const float r = 2 * std::sqrt(1 + trace);
        return {(m(1, 2) - m(2, 1)) / r, (m(2, 0) - m(0, 2)) / r, (m(0, 1) - m(1, 0)) / r, r / 4};
    }
    // A half turn about x has diagonal (1, -1, -1) and trace -1, so it lands here: r = 4 and the
    // result is (1, 0, 0, 0).
    if (m(0, 0) >= m(1, 1) && m(0, 0) >= m(2, 2)) {
        const float r = 2 * std::sqrt(1 + m(0, 0) - m(1, 1) - m(2, 2));
        return {r / 4, (m(0, 1) + m(1, 0)) / r, (m(0, 2) + m(2, 0)) / r, (m(1, 2) - m(2, 1)) / r};
    }
    if (m(1, 1) >= m(2, 2)) {
        const float r = 2 * std::sqrt(1 + m(1, 1) - m(0, 0) - m(2, 2));
        return {(m(0, 1) + m(1, 0)) / r, r / 4, (m(1, 2) + m(2, 1)) / r, (m(2, 0) - m(0, 2)) / r};
    }
    const float r = 2 * std::sqrt(1 + m(2, 2) - m(0, 0) - m(1, 1));
    return {(m(0, 2) + m(2, 0)) / r, (m(1, 2) + m(2, 1)) / r, r / 4, (m(0, 1) - m(1, 0)) / r};
}

FieldQuaternion operator*(FieldQuaternion a, FieldQuaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

FieldQuaternion FieldQuaternion::inverse() const {
    const float norm = lengthSquared();
    if (norm == 0) return identity();
    // Dividing by the squared length makes this the true inverse for non-unit quaternions as well.
    return {-x / norm, -y / norm, -z / norm, w / norm};
}

FieldQuaternion FieldQuaternion::normalized() const {
    const float length = std::sqrt(lengthSquared());
    return {x / length, y / length, z / length, w / length};
}

FieldVector FieldQuaternion::rotate(FieldVector v) const {
    // v + w·t + u × t with t = 2 u × v: q·(v, 0)·q* without forming the products.
    const FieldVector u{x, y, z};
    const FieldVector t = u.cross(v) * 2;
    return v + t * w + u.cross(t);
}

}  // namespace varnholt
