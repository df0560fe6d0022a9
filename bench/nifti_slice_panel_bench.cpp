// A slice panel of the teaching MRI screen redrawing after its slider moved to another
// slice (the slice cut from the volume, its grey image made and the band painted with it
// stretched into its 300-high box), per voxel axis of a 512 × 512 × 300 float32 volume,
// against NumPy (Debian's python3-numpy) cutting the same slice of the same volume and
// scaling it to uint8 in the same run.
//
// The volume is made in both processes from one formula, (7 i + 13 j + 29 k) mod 1000, so
// nothing large passes between them; it is larger than the reader's voxel limit, so it is
// built here as a volume value, in memory as the reader keeps what it reads (huge pages
// asked for, as NumPy asks for them for its large arrays). Ours: the panel (480 wide, as
// one of three on the program's screen) on Qt's offscreen platform; one repetition moves
// its slider and renders the band into an image. NumPy is timed inside its Python process
// (numpy_volume_slice_timing.py); the two take turns repetition by repetition over the
// same slices. The summary says whether both gave the same grey levels. Ratio ours ÷
// NumPy per repetition; goal ≤ 1.2 on every axis.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSlider>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "nifti/nifti_volume.h"
#include "nifti_screen/slice_panel.h"
#include "support/bench_timing.h"
#include "support/huge_pages.h"
#include "support/numpy_mask_slice.h"
#include "support/offscreen_arguments.h"
#include "support/result_lines.h"
#include "support/script_process.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace {

constexpr std::array<int, 3> kSize{512, 512, 300};
constexpr int kRepetitions = 41;
constexpr int kPanelWidth = 480;
const std::string kScript = std::string(VARNHOLT_BENCH_DIR) + "/support/numpy_volume_slice_timing.py";

std::shared_ptr<const NiftiVolume> makeVolume() {
    // Laid out as the reader lays out what it reads: huge pages asked for before the first write.
    auto values = std::make_shared<std::vector<float>>();
    values->reserve(std::size_t(kSize[0]) * kSize[1] * kSize[2]);
    adviseHugePages(values->data(), values->capacity() * sizeof(float));
    values->resize(values->capacity());
    std::size_t v = 0;
    for (int k = 0; k < kSize[2]; ++k)
        for (int j = 0; j < kSize[1]; ++j)
            for (int i = 0; i < kSize[0]; ++i) (*values)[v++] = float((7 * i + 13 * j + 29 * k) % 1000);
    NiftiVolume volume;
    volume.dimensions = kSize;
    volume.spacing = {0.5f, 0.5f, 0.8f};
    const auto [lowest, highest] = std::minmax_element(values->begin(), values->end());
    volume.range = {*lowest, *highest};
    volume.values = std::move(values);
    return std::make_shared<const NiftiVolume>(std::move(volume));
}

/// The slider position that shows slice `index` of `count`.
int sliderValueFor(int index, int count) {
    return int(std::ceil(double(index) / (count - 1) * kSliceSliderSteps - 1e-9));
}

std::int64_t byteSum(const QImage& picture) {
    std::int64_t sum = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* row = picture.constScanLine(y);
        sum = std::accumulate(row, row + picture.width(), sum);
    }
    return sum;
}

struct AxisRun {
    std::vector<double> ours, numpy, ratios;
    bool same = true;
};

}  // namespace

int main(int argc, char** argv) {
    OffscreenArguments arguments(argc, argv);
    QApplication application(arguments.count(), arguments.values());
    try {
        if (!numpyAvailable())
            throw std::runtime_error("/usr/bin/python3 cannot import numpy (scripts/setup installs it)");
        const auto volume = makeVolume();
        ScriptProcess numpy({"/usr/bin/python3", kScript, std::to_string(kSize[0]), std::to_string(kSize[1]),
                             std::to_string(kSize[2]), fmt::format("{}", volume->range.lower),
                             fmt::format("{}", volume->range.upper)});
        numpy.reply("ready");

        for (int axis = 0; axis < 3; ++axis) {
            SlicePanel panel(volume, axis);
            panel.resize(kPanelWidth, panel.sizeHint().height());
            panel.show();
            QCoreApplication::processEvents();
            SliceBand* band = panel.band();
            QImage target(band->size(), QImage::Format_ARGB32_Premultiplied);
            const int slices = kSize[axis];
            AxisRun run;
            for (int repetition = 0; repetition < kRepetitions; ++repetition) {
                // Back and forth between two slices a quarter and three quarters in.
                const int index = (repetition % 2 ? 3 * (slices - 1) / 4 : (slices - 1) / 4) + repetition / 2 % 3;
                const auto start = BenchClock::now();
                panel.slider()->setValue(sliderValueFor(index, slices));
                {
                    QPainter painter(&target);
                    band->render(&painter);
                }
                run.ours.push_back(secondsSince(start));
                benchmark::DoNotOptimize(target.constBits());
                if (panel.index() != index) throw std::runtime_error("the panel shows another slice");
                const std::vector<double> theirs = numpy.numbers(fmt::format("time {} {}", axis, index));
                run.numpy.push_back(theirs.at(0));
                run.ratios.push_back(run.ours.back() / run.numpy.back());
                run.same = run.same && std::int64_t(theirs.at(1)) == byteSum(band->picture());
            }
            const QImage& picture = band->picture();
            fmt::print("Axis {}: {} x {} slice into a {} x {} band, {} repetitions in turn with NumPy\n", "IJK"[axis],
                       picture.width(), picture.height(), band->width(), band->height(), kRepetitions);
            fmt::print("  ours median {:.3f} ms, NumPy median {:.3f} ms; grey levels {}\n", median(run.ours) * 1e3,
                       median(run.numpy) * 1e3, run.same ? "identical" : "DIFFER");
            printResult({fmt::format("slice panel redraw axis {} 512x512x300", "IJK"[axis]),
                         "NumPy slice and scale to uint8", run.ratios, 1.2});
        }
    } catch (const std::exception& error) {
        fmt::print(stderr, "nifti_slice_panel_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
