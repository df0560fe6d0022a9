#pragma once
// nibabel (Debian's python3-nibabel) as the reference reader of label masks: it writes a
// NIfTI-1 label file of a synthetic lumbar spine, and loads it in a Python process kept
// running beside the benchmark (nibabel_label_timing.py), so that the two readers take
// turns repetition by repetition and meet the same load of the machine.
#include <array>
#include <filesystem>

#include "dicom/dicom_vector.h"
#include "support/script_process.h"

namespace varnholt {

/// The label file's grid in the DICOM patient system: voxel (i, j, k) lies at
/// origin + (i × spacing[0], j × spacing[1], k × spacing[2]).
struct LabelFileGrid {
    std::array<int, 3> dimensions{};
    std::array<double, 3> spacing{};
    DICOMVector origin;
};

/// Writes the uint8 label file of the grid; throws std::runtime_error.
void writeLabelFileWithNibabel(const std::filesystem::path& path, const LabelFileGrid& grid);

class NibabelLabelServer {
public:
    /// Starts the script on the file and waits until it has loaded it once and written
    /// the voxels it read to `copy` (file order, i fastest). Throws std::runtime_error.
    NibabelLabelServer(const std::filesystem::path& file, const std::filesystem::path& copy);

    /// Loads the file once more and returns the seconds it took, timed inside the process.
    double seconds() { return script_.seconds("time"); }

private:
    ScriptProcess script_;
};

}  // namespace varnholt
