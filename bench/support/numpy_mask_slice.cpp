/*
 * Prepares one slice for a NumPy script to draw and keeps that script running for timed repeats.
 * The volume's values, the mask and a text request go into the scratch folder, and the script is
 * started with the request's path. Its ready answer carries two numbers, which complete the record
 * of the first render. The file names are fixed, so two servers alive at once need separate
 * scratch folders.
 */
#include "support/numpy_mask_slice.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "dicom/dicom_window.h"
#include "reconstruction/mri_segmentation.h"
#include "support/tool_timer.h"
#include "support/vtk_reslice.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScript = std::string(VARNHOLT_BENCH_SUPPORT_DIR) + "/numpy_mask_slice_timing.py";

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so the check below also catches a late failure such
    // as a full disk.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

/// The request file the script reads (see numpy_mask_slice_timing.py); fmt prints the
/// shortest text that reads back as the same double.
std::filesystem::path writeRequest(const DICOMVolume& volume, const DICOMWindow& window,
                                   const MRISegmentation& segmentation, std::uint8_t label, int slice,
                                   const std::filesystem::path& scratch, const NumPyMaskSlice& output) {
    // Checked before anything is written, so a window without a linear ramp leaves no files
    // behind.
    const std::optional<DICOMLinearRamp> ramp = window.linearRamp();
    if (!ramp) throw std::runtime_error("the NumPy reference draws linear windows only");
    const std::filesystem::path values = scratch / "numpy-volume.f32", mask = scratch / "numpy-mask.u8";
    writeRawVolume(values, *volume.values);
    writeBytes(mask, *segmentation.mask);
    // Taken relative to the volume's origin, as the dot products with inverseX and inverseY below
    // need.
    const DICOMVector centre = segmentation.stats.at(label).center - volume.origin;
    const DICOMVector& y = volume.yStep;
    // True when the y step points mainly towards +z, the head in DICOM patient coordinates: (0,
    // 0.1, 0.9) gives true, while (0, 0, -1) or a tie between two axes gives false.
    const bool flipped = y.z > std::abs(y.x) && y.z > std::abs(y.y);
    const std::filesystem::path path = scratch / "numpy-request.txt";
    std::ofstream request(path, std::ios::trunc);
    request << fmt::format("volume {} {} {} {}\nmask {}\nslice {}\nlabel {}\n", values.string(), volume.dimensions[0],
                           volume.dimensions[1], volume.dimensions[2], mask.string(), slice, label)
            << fmt::format("ramp {} {}\nmonochrome1 {}\nflipped {}\n", ramp->lower, ramp->span, int(volume.monochrome1),
                           int(flipped))
            << fmt::format("centre {} {}\n", centre.dot(volume.inverseX), centre.dot(volume.inverseY))
            << fmt::format("steps {} {} {} {} {} {}\n", volume.xStep.x, volume.xStep.y, volume.xStep.z, y.x, y.y, y.z)
            << fmt::format("output {} {}\n", output.source.string(), output.contour.string());
    if (!request) throw std::runtime_error("cannot write " + path.string());
    return path;
}

// The count and target stay unset here; the constructor fills them from the script's answer.
NumPyMaskSlice outputIn(const std::filesystem::path& scratch) {
    return {scratch / "numpy-source.rgba", scratch / "numpy-contour.rgba", 0, std::nullopt};
}

}  // namespace

bool numpyAvailable() { return runTool({kPython, "-c", "import numpy"}) == 0; }

// The order of the members matters: first_ is declared before script_ and so is built first,
// because writeRequest, called while script_ is being initialised, puts the output paths of first_
// into the request.
NumPyMaskSliceServer::NumPyMaskSliceServer(const DICOMVolume& volume, const DICOMWindow& window,
                                           const MRISegmentation& segmentation, std::uint8_t label, int slice,
                                           const std::filesystem::path& scratch)
    : first_(outputIn(scratch)),
      script_({kPython, kScript, writeRequest(volume, window, segmentation, label, slice, scratch, first_).string()}) {
    const std::vector<double> ready = script_.reply("ready");
    if (ready.size() != 2) throw std::runtime_error(kScript + " did not get ready");
    first_.count = static_cast<std::int64_t>(ready[0]);
    // A negative second number means no target voxel: answers of 120 and 4567 set the target to
    // 4567, while 120 and -1 leave it empty.
    if (ready[1] >= 0) first_.targetIndex = static_cast<std::int64_t>(ready[1]);
}

}  // namespace varnholt
