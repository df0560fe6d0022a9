// Reading a label mask file the doctor chose (readFieldMask: the file read through one
// descriptor, the NIfTI-1 label reader lining it up with the series grid, and the
// statistics of every label) on a 256 × 256 × 200 uint8 file, against nibabel (Debian's
// python3-nibabel) loading the same file into an array in the same run.
//
// The file is written by nibabel at the start of the run: a synthetic lumbar spine of
// eleven labels (about 6 % of the voxels) on the grid of a series made here, so that it
// lines up voxel for voxel. nibabel loads it with the memory map off into an array of its
// own type (numpy.asanyarray(nibabel.load(path, mmap=False).dataobj)), timed inside its
// Python process; ours is one readFieldMask call, which also checks every value and works
// out the labels' statistics. The file is in the page cache for both. The two take turns
// repetition by repetition; the summary says whether both read the same voxels. Ratio
// ours ÷ nibabel per repetition; goal ≤ 1.
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "field/field_preparation.h"
#include "support/bench_timing.h"
#include "support/nibabel_label_load.h"
#include "support/nibabel_load.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/tool_timer.h"
#include "volume/dicom_volume.h"

using namespace varnholt;

namespace {

constexpr int kRepetitions = 31;
const LabelFileGrid kGrid{{256, 256, 200}, {0.8, 0.8, 1.2}, {-102, -102, -120}};

/// The series the file lines up with: axial, the grid's spacing and first voxel.
DICOMVolume seriesVolume() {
    DICOMVolume volume;
    volume.dimensions = kGrid.dimensions;
    volume.origin = kGrid.origin;
    volume.xStep = {kGrid.spacing[0], 0, 0};
    volume.yStep = {0, kGrid.spacing[1], 0};
    volume.zStep = {0, 0, kGrid.spacing[2]};
    volume.inverseX = {1 / kGrid.spacing[0], 0, 0};
    volume.inverseY = {0, 1 / kGrid.spacing[1], 0};
    volume.inverseZ = {0, 0, 1 / kGrid.spacing[2]};
    return volume;
}

double readSeconds(const std::filesystem::path& file, const DICOMVolume& volume) {
    const auto start = BenchClock::now();
    const MRISegmentation mask = readFieldMask(file, volume);
    const double seconds = secondsSince(start);
    benchmark::DoNotOptimize(mask.mask->data());
    return seconds;
}

}  // namespace

int main() {
    try {
        if (!nibabelAvailable())
            throw std::runtime_error("/usr/bin/python3 cannot import nibabel (scripts/setup installs it)");
        const ScratchFolder scratch;
        const std::filesystem::path file = scratch.path() / "spine-labels.nii", copy = scratch.path() / "nibabel.u8";
        writeLabelFileWithNibabel(file, kGrid);
        const DICOMVolume volume = seriesVolume();
        const MRISegmentation ours = readFieldMask(file, volume);
        NibabelLabelServer nibabel(file, copy);
        std::ifstream in(copy, std::ios::binary);
        const bool same = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}) == *ours.mask;

        std::vector<double> oursSeconds, nibabelSeconds, ratios;
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            oursSeconds.push_back(readSeconds(file, volume));
            nibabelSeconds.push_back(nibabel.seconds());
            ratios.push_back(oursSeconds.back() / nibabelSeconds.back());
        }

        fmt::print("Label mask {} x {} x {} uint8 ({} labels), {} repetitions in turn with nibabel\n",
                   kGrid.dimensions[0], kGrid.dimensions[1], kGrid.dimensions[2], ours.stats.size(), kRepetitions);
        fmt::print("  ours median {:.3f} ms, nibabel median {:.3f} ms; nibabel's voxels {}\n",
                   median(oursSeconds) * 1e3, median(nibabelSeconds) * 1e3, same ? "identical" : "DIFFER");
        printResult({"label mask read 256x256x200 uint8", "nibabel load into an array", ratios, 1.0});
    } catch (const std::exception& error) {
        fmt::print(stderr, "mask_file_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
