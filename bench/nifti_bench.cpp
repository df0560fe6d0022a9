// The NIfTI-1 teaching volume reader on a 256 × 256 × 256 float32 volume (64 MiB of
// voxels, written by nibabel with a scanner sform), little- and big-endian, beside
// nibabel reading the same file, in interleaved pairs.
//
// Ours: readImportedVolume, as the import of a chosen file runs: the file opened, its
// header checked, its voxels read straight into the storage of the values, swapped where
// needed and scaled there, the range (the file is in the page cache after the first
// round). nibabel: nibabel.load(path, mmap=False).get_fdata(dtype=float32), the whole
// file read into one float32 array, timed inside a Python process kept running beside
// this one (nibabel_load_timing.py serve); the two take turns repetition by repetition.
// Ratio ours ÷ nibabel per repetition; goal ≤ 1.0. Also shown: how much our resident
// memory grew at most during one load, against one float copy of the voxels (goal ≤ 1.1),
// and "parse", NiftiVolume::fromData on the file's bytes already in memory.
#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "lesson/lesson_volume.h"
#include "nifti/nifti_volume.h"
#include "support/bench_timing.h"
#include "support/nibabel_load.h"
#include "support/process_memory.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/script_process.h"
#include "support/tool_timer.h"

using namespace varnholt;

namespace {

constexpr int kSize = 256;
constexpr int kRepetitions = 15;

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

/// The most our resident memory grew during one load, in bytes; 0 when unknown.
int64_t loadPeakGrowth(const std::filesystem::path& file) {
    if (!resetPeakResident()) return 0;
    const int64_t before = residentBytes();
    {
        const NiftiVolume volume = readImportedVolume(file);
        benchmark::DoNotOptimize(volume);
    }
    return peakResidentBytes() - before;
}

double parseSeconds(const std::filesystem::path& file) {
    const FileBytes bytes = readWhole(file);
    std::vector<double> seconds;
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        const auto start = BenchClock::now();
        const NiftiVolume volume = NiftiVolume::fromData(bytes.span());
        seconds.push_back(secondsSince(start));
        benchmark::DoNotOptimize(volume);
    }
    return median(seconds);
}

void runCase(const std::filesystem::path& file, bool bigEndian, ScriptProcess& nibabel) {
    const std::string label = fmt::format("NIfTI load {}^3 float32 {}", kSize, bigEndian ? "BE" : "LE");
    {
        const NiftiVolume warm = readImportedVolume(file);  // the file into the page cache
        benchmark::DoNotOptimize(warm);
    }
    std::vector<double> ours, theirs, ratios;
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        const auto start = BenchClock::now();
        {
            const NiftiVolume volume = readImportedVolume(file);
            benchmark::DoNotOptimize(volume);
        }
        ours.push_back(secondsSince(start));
        theirs.push_back(nibabel.seconds("time " + file.string()));
        ratios.push_back(ours.back() / theirs.back());
    }
    const double floatCopy = double(kSize) * kSize * kSize * sizeof(float);
    const double growth = double(loadPeakGrowth(file));
    fmt::print("{}: {} repetitions in turn with nibabel\n", label, kRepetitions);
    fmt::print("  ours median {:.1f} ms, nibabel median {:.1f} ms; parse from memory {:.1f} ms\n",
               median(ours) * 1e3, median(theirs) * 1e3, parseSeconds(file) * 1e3);
    fmt::print("  peak growth of our resident memory during a load {:.1f} MiB = {:.3f} x one float copy\n",
               growth / (1 << 20), growth / floatCopy);
    printResult({label, "nibabel", ratios, 1.0});
    if (growth > 0)
        printResult({label + " peak memory", "one float copy of the voxels", {growth / floatCopy}, 1.1});
}

}  // namespace

int main() {
    try {
        if (!nibabelAvailable())
            throw std::runtime_error("/usr/bin/python3 cannot import nibabel (scripts/setup installs it)");
        ScratchFolder scratch;
        ScriptProcess nibabel(nibabelLoadServerCommand());
        nibabel.reply("ready");
        for (const bool bigEndian : {false, true}) {
            const std::filesystem::path file = scratch.path() / (bigEndian ? "volume-be.nii" : "volume-le.nii");
            writeNiftiWithNibabel(file, kSize, bigEndian);
            runCase(file, bigEndian, nibabel);
        }
    } catch (const std::exception& error) {
        fmt::print(stderr, "nifti_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
