#pragma once
// Single-precision arithmetic on mesh vectors, component by component, as the surface
// code computes on stored positions and normals.
#include <cmath>

#include "dicom/dicom_vector.h"
#include "reconstruction/mri_field_mesh.h"

namespace varnholt {

inline MeshVector operator+(MeshVector a, MeshVector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline MeshVector operator-(MeshVector a, MeshVector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline MeshVector operator*(MeshVector a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline MeshVector& operator+=(MeshVector& a, MeshVector b) { return a = a + b; }

inline float dot(MeshVector a, MeshVector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline MeshVector cross(MeshVector a, MeshVector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float lengthSquared(MeshVector a) { return dot(a, a); }
inline float length(MeshVector a) { return std::sqrt(lengthSquared(a)); }

/// The patient vector narrowed once to single precision.
inline MeshVector meshVector(const DICOMVector& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

}  // namespace varnholt
