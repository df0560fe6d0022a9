#pragma once
// NumPy (Debian's python3-numpy) drawing one slice for the label check as MRIMaskSlice
// does (numpy_mask_slice_timing.py), kept running beside the benchmark so that the two
// take turns repetition by repetition and meet the same load of the machine.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "support/script_process.h"

namespace varnholt {

struct DICOMVolume;
struct DICOMWindow;
struct MRISegmentation;

/// What NumPy's first render gave: its images (raw RGBA, rows from the top) and its count
/// and target voxel.
struct NumPyMaskSlice {
    std::filesystem::path source, contour;
    std::int64_t count = 0;
    std::optional<std::int64_t> targetIndex;
};

/// Whether /usr/bin/python3 can import numpy.
bool numpyAvailable();

class NumPyMaskSliceServer {
public:
    /// Writes the volume's values and mask to `scratch`, starts the script on them and
    /// waits for its first render. The window must be a plain linear one (linearRamp).
    /// Throws std::runtime_error.
    NumPyMaskSliceServer(const DICOMVolume& volume, const DICOMWindow& window, const MRISegmentation& segmentation,
                         std::uint8_t label, int slice, const std::filesystem::path& scratch);

    const NumPyMaskSlice& first() const { return first_; }
    /// Renders once more and returns the seconds NumPy took, timed inside its process.
    double seconds() { return script_.seconds("time"); }

private:
    NumPyMaskSlice first_;
    ScriptProcess script_;
};

}  // namespace varnholt
