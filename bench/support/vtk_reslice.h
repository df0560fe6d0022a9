#pragma once
// vtkImageReslice of Debian's python3-vtk9, run in one Python process
// (vtk_reslice_timing.py) over a volume written as raw floats: trilinear interpolation in
// voxel coordinates, so that it samples exactly the points of one of our reslices.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "dicom/dicom_vector.h"
#include "support/script_process.h"

namespace varnholt {

struct VTKResliceCase {
    int threads = 1;  // 0: VTK's default, one per processor
    int width = 0;
    int height = 0;
    DICOMVector start;             // voxel coordinates of output pixel (0, 0)
    DICOMVector perColumn;         // voxel displacement per output column
    DICOMVector perRow;            // voxel displacement per output row
    std::filesystem::path output;  // gets VTK's image (raw float32, row by row); empty: none
};

struct VTKResliceTime {
    int threads = 0;     // the threads VTK used
    double seconds = 0;  // median of the timed Update() calls, after a warm-up
};

/// Whether /usr/bin/python3 can import VTK's imaging module.
bool vtkResliceAvailable();

/// Writes the voxels as raw little-endian float32 (x fastest); throws std::runtime_error.
void writeRawVolume(const std::filesystem::path& path, const std::vector<float>& voxels);

/// Times every case over the raw volume of the given dimensions (columns, rows,
/// slices) in one Python process; scratch is a folder for the request and result files.
/// Throws std::runtime_error when the script fails.
std::vector<VTKResliceTime> vtkResliceTimes(const std::filesystem::path& rawVolume,
                                            const std::array<int, 3>& dimensions,
                                            const std::vector<VTKResliceCase>& cases, int repetitions,
                                            const std::filesystem::path& scratch);

/// Times moves of an MPR view: each move is one case per plane, run one after another on
/// reslicers that are made once and only re-aimed from move to move. One timing per move
/// (the first move is also run once before, to warm up). Throws std::runtime_error.
std::vector<VTKResliceTime> vtkMoveTimes(const std::filesystem::path& rawVolume, const std::array<int, 3>& dimensions,
                                         const std::vector<std::vector<VTKResliceCase>>& moves,
                                         const std::filesystem::path& scratch);

/// One Python process (vtk_reslice_timing.py --serve) holding a reslicer per case, so
/// that VTK can be timed in turn with our own code, repetition by repetition, instead of
/// once beforehand. Not copyable; the process ends with the object.
class VTKResliceServer {
public:
    /// Starts the process and waits until every case has run once, writing its image to
    /// the case's output. The raw volume may be removed once this returns. Throws
    /// std::runtime_error.
    VTKResliceServer(const std::filesystem::path& rawVolume, const std::array<int, 3>& dimensions,
                     const std::vector<VTKResliceCase>& cases, const std::filesystem::path& scratch);

    /// The threads VTK uses for case i.
    int threads(size_t i) const { return threads_.at(i); }
    /// Runs case i once more and returns the seconds of its Update(). Throws std::runtime_error.
    double seconds(size_t i);

private:
    ScriptProcess script_;
    std::vector<int> threads_;
};

}  // namespace varnholt
