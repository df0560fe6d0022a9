// The label check's slice (MRIMaskSlice::render: the windowed grey frame, the same frame
// with one label's boundary voxels outlined, the label's count and target voxel) on a
// 2048 × 2048 slice, the largest the check draws, against NumPy (Debian's python3-numpy)
// doing the same in the same run.
//
// The volume is made here: three 2048 × 2048 slices of a smooth phantom with a band of
// missing (NaN) voxels, and a mask with three labels on the middle slice (a disc, the
// vertebral body above it and the canal behind them), of which the disc is drawn. NumPy
// gets the same values and mask as raw arrays and renders with whole-array operations:
// the ramp in float64, the four-neighbour test as shifted comparisons, the target as the
// first minimum of the squared distances (numpy_mask_slice_timing.py); it is timed inside
// its Python process, ours is one render call, and the two take turns repetition by
// repetition. The summary says whether both gave the same bytes, count and target. Ratio
// ours ÷ NumPy per repetition; goal ≤ 1.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "dicom/dicom_window.h"
#include "reconstruction/mri_mask_slice.h"
#include "reconstruction/mri_segmentation.h"
#include "support/bench_timing.h"
#include "support/numpy_mask_slice.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/tool_timer.h"
#include "volume/dicom_volume.h"

using namespace varnholt;

namespace {

constexpr int kSide = 2048;
constexpr int kSlices = 3;
constexpr int kSlice = 1;
constexpr std::uint8_t kDisc = 201, kBody = 1, kCanal = 100;
constexpr int kRepetitions = 31;
constexpr double kSpacing = 0.25;  // mm between columns and rows
const DICOMWindow kWindow{400, 600};

bool inEllipse(int x, int y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

/// An axial stack of kSide² slices, kSpacing mm apart in plane and 1 mm between slices.
DICOMVolume phantomVolume() {
    DICOMVolume volume;
    volume.dimensions = {kSide, kSide, kSlices};
    volume.origin = {-256, -256, 40};
    volume.xStep = {kSpacing, 0, 0};
    volume.yStep = {0, kSpacing, 0};
    volume.zStep = {0, 0, 1};
    volume.inverseX = {1 / kSpacing, 0, 0};
    volume.inverseY = {0, 1 / kSpacing, 0};
    volume.inverseZ = {0, 0, 1};
    volume.defaultWindow = kWindow;
    std::vector<float> values;
    values.reserve(std::size_t(kSide) * kSide * kSlices);
    for (int z = 0; z < kSlices; ++z)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool missing = y >= 1900 && y < 1940;
                values.push_back(
                    missing ? std::numeric_limits<float>::quiet_NaN()
                            : float(400 + 300 * std::sin(x / 37.0) * std::cos(y / 53.0) + (x * 7 + y * 13 + z) % 50));
            }
    volume.values = std::make_shared<const std::vector<float>>(std::move(values));
    return volume;
}

/// The disc, the body above it and the canal behind them, on the middle slice only.
MRISegmentation phantomMask(const DICOMVolume& volume) {
    std::vector<std::uint8_t> mask(std::size_t(kSide) * kSide * kSlices, 0);
    std::uint8_t* slice = mask.data() + std::size_t(kSlice) * kSide * kSide;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t& label = slice[std::size_t(y) * kSide + x];
            if (inEllipse(x, y, 1024, 1150, 560, 200))
                label = kDisc;
            else if (inEllipse(x, y, 1024, 700, 600, 260))
                label = kBody;
            else if (inEllipse(x, y, 1024, 1560, 180, 150))
                label = kCanal;
        }
    return MRISegmentation::fromMask(std::move(mask), {}, volume);
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string agreement(const MRIMaskSlice& ours, const NumPyMaskSlice& theirs) {
    const bool source = fileBytes(theirs.source) == *ours.source;
    const bool contour = fileBytes(theirs.contour) == *ours.contour;
    return fmt::format("NumPy's images {} and {}, count {} ({}), target {} ({})", source ? "identical" : "DIFFER",
                       contour ? "identical" : "DIFFER", theirs.count, theirs.count == ours.count ? "same" : "DIFFERS",
                       theirs.targetIndex.value_or(-1), theirs.targetIndex == ours.targetIndex ? "same" : "DIFFERS");
}

double renderSeconds(const DICOMVolume& volume, const MRISegmentation& segmentation) {
    const auto start = BenchClock::now();
    const MRIMaskSlice slice = MRIMaskSlice::render(volume, kWindow, segmentation, kDisc, kSlice);
    const double seconds = secondsSince(start);
    benchmark::DoNotOptimize(slice.contour->data());
    return seconds;
}

}  // namespace

int main() {
    try {
        if (!numpyAvailable())
            throw std::runtime_error("/usr/bin/python3 cannot import numpy (scripts/setup installs it)");
        const ScratchFolder scratch;
        const DICOMVolume volume = phantomVolume();
        const MRISegmentation segmentation = phantomMask(volume);
        const MRIMaskSlice ours = MRIMaskSlice::render(volume, kWindow, segmentation, kDisc, kSlice);
        NumPyMaskSliceServer numpy(volume, kWindow, segmentation, kDisc, kSlice, scratch.path());

        std::vector<double> oursSeconds, numpySeconds, ratios;
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            oursSeconds.push_back(renderSeconds(volume, segmentation));
            numpySeconds.push_back(numpy.seconds());
            ratios.push_back(oursSeconds.back() / numpySeconds.back());
        }

        fmt::print("Label check slice {0} x {0} ({1} voxels of label {2}), {3} repetitions in turn with NumPy\n", kSide,
                   ours.count, kDisc, kRepetitions);
        fmt::print("  ours median {:.3f} ms, NumPy median {:.3f} ms; {}\n", median(oursSeconds) * 1e3,
                   median(numpySeconds) * 1e3, agreement(ours, numpy.first()));
        printResult({fmt::format("label check slice {0}x{0}", kSide), "NumPy window and outline", ratios, 1.0});
    } catch (const std::exception& error) {
        fmt::print(stderr, "mask_slice_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
