#pragma once
// VTK's iso-surface filters of Debian's python3-vtk9, run in one Python process
// (vtk_field_surface_timing.py) over a part of a volume written as raw floats (and its
// labels as raw bytes): the grid of one of our field surfaces is resampled with
// vtkImageReslice and its surface extracted with vtkFlyingEdges3D (values) or
// vtkDiscreteFlyingEdges3D (labels), each step timed on its own.
#include <array>
#include <filesystem>
#include <vector>

#include "dicom/dicom_vector.h"

namespace varnholt {

struct VTKFieldSurfaceCase {
    bool labels = false;  // vtkDiscreteFlyingEdges3D of label `level`, else vtkFlyingEdges3D at `level`
    double level = 0;
    DICOMVector start;            // voxel indices of grid point (0, 0, 0) in the written part
    DICOMVector step;             // voxel indices between grid points along each axis
    std::array<int, 3> counts{};  // grid points along each axis
};

struct VTKFieldSurfaceTime {
    int threads = 0;             // the threads VTK used
    double resampleSeconds = 0;  // median of the timed vtkImageReslice updates
    double extractSeconds = 0;   // median of the timed surface filter updates
    long triangles = 0;
};

/// Whether /usr/bin/python3 can import VTK's flying edges filters.
bool vtkFieldSurfaceAvailable();

/// Times every case over the raw volume and labels of the given dimensions (columns,
/// rows, slices) in one Python process on `threads` threads (0: one per processor);
/// scratch is a folder for the request and result files. Throws std::runtime_error when
/// the script fails.
std::vector<VTKFieldSurfaceTime> vtkFieldSurfaceTimes(const std::filesystem::path& rawVolume,
                                                      const std::filesystem::path& rawLabels,
                                                      const std::array<int, 3>& dimensions,
                                                      const std::vector<VTKFieldSurfaceCase>& cases, int threads,
                                                      int repetitions, const std::filesystem::path& scratch);

}  // namespace varnholt
