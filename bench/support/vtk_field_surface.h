#pragma once
// VTK's iso-surface filters of Debian's python3-vtk9, kept running in one Python process
// (vtk_field_surface_timing.py) over a volume written as raw floats (and its
// labels as raw bytes): the grid of one of our field surfaces is resampled with
// vtkImageReslice and its surface extracted with vtkFlyingEdges3D (values) or
// vtkDiscreteFlyingEdges3D (labels), each step timed on its own, one case at a time on
// request, so that VTK can be timed in turn with our own code, repetition by repetition.
#include <array>
#include <filesystem>
#include <vector>

#include "dicom/dicom_vector.h"
#include "support/script_process.h"

namespace varnholt {

struct VTKFieldSurfaceCase {
    bool labels = false;  // vtkDiscreteFlyingEdges3D of label `level`, else vtkFlyingEdges3D at `level`
    double level = 0;
    DICOMVector start;            // voxel indices of grid point (0, 0, 0) in the written part
    DICOMVector step;             // voxel indices between grid points along each axis
    std::array<int, 3> counts{};  // grid points along each axis
};

struct VTKFieldSurfaceTime {
    double resampleSeconds = 0;  // the vtkImageReslice update
    double extractSeconds = 0;   // the surface filter update
    long triangles = 0;

    double seconds() const { return resampleSeconds + extractSeconds; }
};

/// Whether /usr/bin/python3 can import VTK's flying edges filters.
bool vtkFieldSurfaceAvailable();

/// One Python process holding the filters of every case. Not copyable; the process ends
/// with the object.
class VTKFieldSurfaceServer {
public:
    /// Starts the process over the raw volume and labels of the given dimensions
    /// (columns, rows, slices) and waits until every case has run once on one thread and
    /// once on every usable processor; scratch is a folder for the request. The raw files
    /// may be removed once this returns. Throws std::runtime_error.
    VTKFieldSurfaceServer(const std::filesystem::path& rawVolume, const std::filesystem::path& rawLabels,
                          const std::array<int, 3>& dimensions, const std::vector<VTKFieldSurfaceCase>& cases,
                          const std::filesystem::path& scratch);

    /// The processors the script may use (its CPU affinity): VTK's "all threads".
    int usableThreads() const { return usable_; }
    /// Runs case i once more on the given number of threads. Throws std::runtime_error.
    VTKFieldSurfaceTime time(size_t i, int threads);

private:
    ScriptProcess script_;
    size_t cases_ = 0;
    int usable_ = 0;
};

}  // namespace varnholt
