// Volume assembly from real files: a 512 × 512 × 300 CT series written as DICOM files at
// bench time, scanned, then DICOMVolume::build with the codec's own decode, against GDCM
// called in this process on one thread: each file read and decoded
// (gdcm::ImageReader::Read, Image::GetBuffer) and its samples rescaled into a float
// volume of the same size. Both sides are timed in every repetition, in alternating
// order. Also the growth of this process's peak resident memory during our build, in
// float copies of the voxels.
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "dicom/dicom_import.h"
#include "support/bench_timing.h"
#include "support/gdcm_reference.h"
#include "support/process_memory.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/synthetic_dicom.h"
#include "support/tool_timer.h"
#include "volume/dicom_volume.h"

using namespace varnholt;

namespace fs = std::filesystem;

namespace {

constexpr int kSize = 512;
constexpr int kSlices = 300;
constexpr int kRepetitions = 5;
constexpr double kTimeGoal = 1.2;
constexpr double kPeakGoal = 1.1;

std::vector<fs::path> writeSeries(const fs::path& folder) {
    return writeSyntheticSeries(folder, kSlices, {.rows = kSize, .columns = kSize, .position = -150.0}, 1.0);
}

double gdcmVolumeSeconds(const std::vector<fs::path>& files) {
    const auto start = BenchClock::now();
    const size_t slice = size_t(kSize) * kSize;
    std::vector<float> volume(slice * files.size());
    std::vector<char> buffer;
    for (size_t i = 0; i < files.size(); ++i) gdcmDecodeToFloats(files[i], buffer, volume.data() + slice * i);
    benchmark::DoNotOptimize(volume.data());
    return secondsSince(start);
}

}  // namespace

int main(int argc, char**) {
    if (argc > 1) {
        fmt::print(stderr, "usage: volume_assembly_bench (no arguments)\n");
        return 1;
    }
    try {
        ScratchFolder scratch;
        const std::vector<fs::path> files = writeSeries(scratch.path() / "series");
        const auto series = DICOMImport::scan({scratch.path() / "series"}, {}).series();
        if (series.size() != 1) throw std::runtime_error("the files did not form one series");
        const std::vector<DICOMFrame> frames = series.front().frames();
        if (frames.size() != size_t(kSlices)) throw std::runtime_error("the series lost frames");

        (void)DICOMVolume::build(frames);  // warm: page cache, the workers
        gdcmVolumeSeconds(files);
        const double copyBytes = double(kSize) * kSize * kSlices * sizeof(float);
        std::vector<double> ours, tool, peaks;
        for (int i = 0; i < kRepetitions; ++i) {
            const auto timeOurs = [&] {
                const bool reset = resetPeakResident();
                const int64_t before = residentBytes();
                const auto start = BenchClock::now();
                {
                    const DICOMVolume volume = DICOMVolume::build(frames);
                    ours.push_back(secondsSince(start));
                    if (volume.dimensions[2] != kSlices) throw std::runtime_error("wrong volume");
                }
                if (reset) peaks.push_back(double(peakResidentBytes() - before) / copyBytes);
            };
            if (i % 2 == 0) {
                timeOurs();
                tool.push_back(gdcmVolumeSeconds(files));
            } else {
                tool.push_back(gdcmVolumeSeconds(files));
                timeOurs();
            }
        }
        BenchResult time{"volume 512x512x300 from files", "GDCM decode + float copy, 1 thread", {}, kTimeGoal};
        for (size_t i = 0; i < ours.size(); ++i) time.ratios.push_back(ours[i] / tool[i]);
        fmt::print("volume 512x512x300: ours {:.1f} ms, GDCM decode + float copy {:.1f} ms (medians)\n",
                   median(ours) * 1e3, median(tool) * 1e3);
        printResult(time);
        if (peaks.empty()) fmt::print("peak resident memory cannot be restarted here: no peak measured\n");
        printResult({"volume build peak memory", "one float copy of the voxels", peaks, kPeakGoal});
    } catch (const std::exception& error) {
        fmt::print(stderr, "volume_assembly_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
