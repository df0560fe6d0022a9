// The NIfTI-1 teaching volume reader on a 256 × 256 × 256 float32 volume (64 MiB of
// voxels, written by nibabel with a scanner sform), little- and big-endian, beside
// nibabel reading the same file in the same run.
//
// Ours: the whole file read into memory (it is in the page cache after the first round)
// and NiftiVolume::fromData on it: checks, byte swap where needed, scaling, the range.
// nibabel: nibabel.load(path, mmap=False).get_fdata(dtype=float32), the whole file read
// into one float32 array, timed inside its Python process (median after a warm-up).
// "Parse" times fromData alone on bytes already in memory.
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "nifti/nifti_volume.h"
#include "support/bench_timing.h"
#include "support/result_lines.h"
#include "support/comparison_run.h"
#include "support/nibabel_load.h"
#include "support/scratch_folder.h"

using namespace varnholt;

namespace {

constexpr int kSize = 256;
constexpr int kNibabelRepetitions = 9;

struct LoadCase {
    bool bigEndian = false;
    std::string label;  // "NIfTI load 256^3 float32 LE"
    std::filesystem::path file;
    double nibabelSeconds = 0;
};

/// The whole file in a buffer that is not cleared first, as a caller would read it.
struct FileBytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    std::span<const uint8_t> span() const { return {data.get(), size}; }
};

FileBytes readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    FileBytes bytes;
    bytes.size = std::filesystem::file_size(path);
    bytes.data = std::make_unique_for_overwrite<uint8_t[]>(bytes.size);
    in.read(reinterpret_cast<char*>(bytes.data.get()), static_cast<std::streamsize>(bytes.size));
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void loadBench(benchmark::State& state, const LoadCase* c) {
    try {
        auto start = BenchClock::now();
        for (auto _ : state) {
            const NiftiVolume volume = NiftiVolume::fromData(readWhole(c->file).span());
            benchmark::DoNotOptimize(volume);
        }
        const double ours = secondsSince(start) / double(state.iterations());
        reportComparison(state, {c->label, "nibabel", ours, c->nibabelSeconds, 0, "NiftiVolume"});
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void parseBench(benchmark::State& state, const LoadCase* c) {
    const FileBytes bytes = readWhole(c->file);
    for (auto _ : state) {
        const NiftiVolume volume = NiftiVolume::fromData(bytes.span());
        benchmark::DoNotOptimize(volume);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!nibabelAvailable()) {
        fmt::print(stderr, "nifti_bench: /usr/bin/python3 cannot import nibabel (scripts/setup installs it)\n");
        return 1;
    }
    ScratchFolder scratch;
    std::vector<LoadCase> cases;
    for (const bool bigEndian : {false, true}) {
        LoadCase c;
        c.bigEndian = bigEndian;
        c.label = fmt::format("NIfTI load {}^3 float32 {}", kSize, bigEndian ? "BE" : "LE");
        c.file = scratch.path() / (bigEndian ? "volume-be.nii" : "volume-le.nii");
        writeNiftiWithNibabel(c.file, kSize, bigEndian);
        c.nibabelSeconds = nibabelLoadSeconds(c.file, kNibabelRepetitions, scratch.path());
        cases.push_back(std::move(c));
    }
    for (const LoadCase& c : cases) {
        const std::string order = c.bigEndian ? "BE" : "LE";
        benchmark::RegisterBenchmark(fmt::format("Load/{}^3/{}", kSize, order).c_str(), loadBench, &c)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(fmt::format("Parse/{}^3/{}", kSize, order).c_str(), parseBench, &c)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    runBenchmarksAndPrintComparisons();
    printComparisonResults();
    return 0;
}
