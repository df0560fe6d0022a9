#pragma once
// Whether two meshes or float vectors are equal bit for bit (a −0 is not a 0, and a NaN
// equals the same NaN).
#include <cstring>
#include <vector>

#include "reconstruction/mri_field_mesh.h"

namespace varnholt {

template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

inline bool sameBits(const MRIFieldMesh& a, const MRIFieldMesh& b) {
    return sameBits(a.vertices, b.vertices) && sameBits(a.normals, b.normals) && sameBits(a.indices, b.indices);
}

}  // namespace varnholt
