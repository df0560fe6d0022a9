#pragma once
// Single-precision geometry of the 3D field: a vector, a 3 × 3 matrix of columns and a
// quaternion, with the mapping between patient space and field space.
//
// Field space: millimetres about the field centre c, x towards the patient's right, y
// towards the head, z towards the back. A patient point p (LPS) maps to
// (−(p.x − c.x), p.z − c.z, p.y − c.y); a field point f back to (c.x − f.x, c.y + f.z,
// c.z + f.y). Directions map the same way without the centre.
#include <array>
#include <cmath>

#include "dicom/dicom_vector.h"

namespace varnholt {

/// π as the field's single-precision angles take it.
inline constexpr float kFieldPi = 3.1415925f;

struct FieldVector {
    float x = 0, y = 0, z = 0;

    friend FieldVector operator+(FieldVector a, FieldVector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend FieldVector operator-(FieldVector a, FieldVector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend FieldVector operator-(FieldVector a) { return {-a.x, -a.y, -a.z}; }
    friend FieldVector operator*(FieldVector a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend FieldVector operator*(float s, FieldVector a) { return {a.x * s, a.y * s, a.z * s}; }
    friend FieldVector operator/(FieldVector a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    friend bool operator==(const FieldVector&, const FieldVector&) = default;

    float dot(FieldVector o) const { return x * o.x + y * o.y + z * o.z; }
    FieldVector cross(FieldVector o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float lengthSquared() const { return dot(*this); }
    float length() const { return std::sqrt(lengthSquared()); }
};

/// A 3 × 3 matrix stored as three columns.
struct FieldMatrix {
    std::array<FieldVector, 3> columns{FieldVector{1, 0, 0}, FieldVector{0, 1, 0}, FieldVector{0, 0, 1}};

    static FieldMatrix identity() { return {}; }
    friend bool operator==(const FieldMatrix&, const FieldMatrix&) = default;
};

/// A quaternion (x, y, z vector part; w real part); the product is Hamilton's.
struct FieldQuaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static FieldQuaternion identity() { return {}; }
    /// The rotation by `radians` about the unit axis.
    static FieldQuaternion rotation(float radians, FieldVector axis);
    /// The unit quaternion of an orthonormal rotation matrix, by the usual four branches
    /// on the trace and the largest diagonal element.
    static FieldQuaternion fromBasis(const FieldMatrix& basis);

    friend FieldQuaternion operator*(FieldQuaternion a, FieldQuaternion b);
    friend bool operator==(const FieldQuaternion&, const FieldQuaternion&) = default;

    FieldQuaternion conjugate() const { return {-x, -y, -z, w}; }
    float lengthSquared() const { return x * x + y * y + z * z + w * w; }
    /// conjugate / |q|²; the identity for a zero quaternion.
    FieldQuaternion inverse() const;
    /// q / |q|; nothing meaningful for a zero quaternion (callers check).
    FieldQuaternion normalized() const;
    /// q · (v, 0) · q⁻¹ for a unit q.
    FieldVector rotate(FieldVector v) const;
};

/// The field point of a patient point about the centre.
FieldVector fieldPoint(const DICOMVector& patient, const DICOMVector& center);
/// The field direction of a patient direction.
FieldVector fieldDirection(const DICOMVector& patient);
/// The patient point of a field point about the centre (double precision).
DICOMVector patientPoint(const FieldVector& field, const DICOMVector& center);
/// The patient direction of a field direction.
DICOMVector patientDirection(const FieldVector& field);

}  // namespace varnholt
