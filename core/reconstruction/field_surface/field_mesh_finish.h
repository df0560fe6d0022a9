#pragma once
// The last steps of a surface-nets mesh: only the vertices that triangles use are kept,
// numbered in the order the triangles first use them; mask surfaces are smoothed within
// the grid step and the sphere; then vertex normals.
#include <cstdint>
#include <stop_token>
#include <vector>

#include "reconstruction/field_surface/field_grid.h"
#include "reconstruction/mri_field_mesh.h"
#include "support/unwritten_vector.h"
#include "volume/dicom_reslice.h"

namespace varnholt {

/// Throws Cancelled only.
MRIFieldMesh finishFieldMesh(const FieldGrid& grid, std::vector<MeshVector> vertices,
                             std::vector<std::uint32_t> triangles, bool smooth, std::stop_token stop = {},
                             const DICOMRowRunner& rows = {});
/// The same for vertices in a vector that was not zero-filled before they were written.
MRIFieldMesh finishFieldMesh(const FieldGrid& grid, UnwrittenVector<MeshVector> vertices,
                             std::vector<std::uint32_t> triangles, bool smooth, std::stop_token stop = {},
                             const DICOMRowRunner& rows = {});

}  // namespace varnholt
