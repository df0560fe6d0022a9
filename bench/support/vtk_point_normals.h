#pragma once
// VTK's smooth point normals of Debian's python3-vtk9 (vtk_point_normals_timing.py):
// vtkPolyDataNormals with point normals only, splitting and consistency off, over raw
// positions and triangle indices, timed inside its Python process.
#include <filesystem>

namespace varnholt {

/// Whether /usr/bin/python3 can import vtkPolyDataNormals.
bool vtkPointNormalsAvailable();

/// The median seconds of `repetitions` updates of the filter (after one to warm up) on
/// little-endian float32 positions and uint32 indices; `scratch` is a folder for the
/// result. Throws std::runtime_error when the script fails.
double vtkPointNormalsSeconds(const std::filesystem::path& positions, const std::filesystem::path& indices,
                              int repetitions, const std::filesystem::path& scratch);

}  // namespace varnholt
