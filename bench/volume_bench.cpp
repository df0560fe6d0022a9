// The volume engine on a generated 512 × 512 × 300 CT series (0.5 mm pixels, 1 mm
// slices) held in memory: assembling the volume (DICOMVolume::build with a decode that
// makes each slice when asked) and the growth of the peak resident memory it causes,
// the three untilted 384 × 384 reslices through the centre, a 129-sample MIP slab and
// a 192 × 192 ray-cast image with the workspace's start settings, rotating.
//
// Each reslice is timed on one thread (a serial row runner) and on the row pool
// (parallelRows, one thread per processor), and compared with vtkImageReslice of
// Debian's python3-vtk9 set to one thread and to VTK's default (one per processor, its
// vtkMultiThreader; SMP off) respectively. VTK gets the same volume (written as raw
// floats and read with numpy), samples the same points (the affine map of our reslice
// in voxel coordinates, output of the same width and height) with trilinear
// interpolation, and is timed in its own Python process before the benchmarks run:
// the median of several Update() calls after a warm-up. The summary also shows how
// far VTK's pixels are from ours, to show that both did the same work.
#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "support/bench_timing.h"
#include "support/cancelled.h"
#include "support/comparison_run.h"
#include "support/process_memory.h"
#include "support/reference_tools.h"
#include "support/scratch_folder.h"
#include "support/synthetic_volume.h"
#include "support/vtk_reslice.h"
#include "volume/dicom_plane.h"
#include "volume/dicom_projection.h"
#include "volume/dicom_render.h"
#include "volume/dicom_reslice.h"
#include "volume/dicom_volume.h"

using namespace varnholt;

namespace {

constexpr int kColumns = 512;
constexpr int kRows = 512;
constexpr int kSlices = 300;
constexpr int kResliceResolution = 384;
constexpr int kRenderResolution = 192;
// ⌈32 mm / 0.5 mm⌉ = 64 offsets each side: the largest slab, 129 samples per pixel.
constexpr double kSlabThickness = 32;
constexpr double kSliceThickness = 1;  // ignored by a single-sample reslice
constexpr int kVTKRepetitions = 9;
constexpr double kInteractiveFramesPerSecond = 10;
// The workspace's start settings of the 3-D mode.
constexpr double kRenderPitch = 0.2;
constexpr double kRenderThreshold = 0.25;
constexpr double kRenderOpacity = 0.16;
constexpr double kYawStep = 0.1;  // radians between consecutive frames of the rotation

enum class Threads { one, pool };

const char* threadsName(Threads threads) { return threads == Threads::one ? "1 thread" : "pool"; }

const char* planeName(DICOMPlane plane) {
    switch (plane) {
        case DICOMPlane::axial:
            return "axial";
        case DICOMPlane::coronal:
            return "coronal";
        case DICOMPlane::sagittal:
            return "sagittal";
    }
    return "?";
}

void serialRows(int rows, std::stop_token stop, const std::function<void(int row)>& body) {
    for (int row = 0; row < rows; ++row) {
        throwIfStopped(stop);
        body(row);
    }
}

DICOMRowRunner rowRunner(Threads threads) { return threads == Threads::one ? DICOMRowRunner(serialRows) : nullptr; }

DICOMReslice planeReslice(const DICOMVolume& volume, DICOMPlane plane, DICOMProjection projection, Threads threads) {
    const double thickness = projection == DICOMProjection::slice ? kSliceThickness : kSlabThickness;
    return reslice(volume, plane, volume.center(), projection, thickness, 0, 0, kResliceResolution, {},
                   rowRunner(threads));
}

struct ResliceCase {
    DICOMPlane plane;
    Threads threads;
    std::string label;                  // "reslice axial pool"
    std::optional<VTKResliceTime> vtk;  // nothing without VTK
    std::string agreement;              // how close VTK's pixels are to ours
};

struct Fixture {
    SyntheticSeries series;
    DICOMVolume volume;
    std::vector<ResliceCase> reslices;
    int64_t peakGrowth = 0;  // bytes the peak resident size grew by while building
    bool peakReset = false;  // whether the peak could be restarted before building
    std::string vtkNote;     // why there is no VTK comparison
};

Fixture* fixture = nullptr;
double slabSeconds = 0;
double renderSeconds = 0;

/// The VTK case sampling the pixels of our reslice.
VTKResliceCase vtkCase(const DICOMVolume& volume, const DICOMReslice& ours, Threads threads,
                       const std::filesystem::path& output) {
    return {.threads = threads == Threads::one ? 1 : 0,
            .width = ours.image.width,
            .height = ours.image.height,
            .start = volume.voxel(ours.origin),
            .perColumn = volume.voxelDisplacement(ours.u * ours.step),
            .perRow = volume.voxelDisplacement(ours.v * ours.step),
            .output = output};
}

/// Largest difference where both images have a value, and how many pixels only one of
/// them has (VTK extends the volume by half a voxel at its faces).
std::string agreement(const DICOMReslice& ours, const std::filesystem::path& vtkImage) {
    const std::vector<float>& values = *ours.image.values;
    std::vector<float> theirs(values.size());
    std::ifstream in(vtkImage, std::ios::binary);
    in.read(reinterpret_cast<char*>(theirs.data()), std::streamsize(theirs.size() * sizeof(float)));
    if (!in) return "VTK image unreadable";
    double largest = 0;
    size_t both = 0, onlyOne = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const bool a = std::isfinite(values[i]), b = std::isfinite(theirs[i]);
        if (a && b) {
            largest = std::max(largest, std::abs(double(values[i]) - theirs[i]));
            ++both;
        } else if (a != b) {
            ++onlyOne;
        }
    }
    return fmt::format("max |ours - VTK| = {:.2g} HU over {} pixels, {} pixels valid in one only", largest, both,
                       onlyOne);
}

void measureAssembly(Fixture& f) {
    f.peakReset = resetPeakResident();
    const int64_t before = residentBytes();
    f.volume = DICOMVolume::build(f.series.frames, f.series.decode);
    f.peakGrowth = peakResidentBytes() - before;
}

void prepareReslices(Fixture& f, const std::filesystem::path& scratch) {
    for (const DICOMPlane plane : kAllDICOMPlanes)
        for (const Threads threads : {Threads::one, Threads::pool})
            f.reslices.push_back({plane, threads, fmt::format("reslice {} {}", planeName(plane), threadsName(threads)),
                                  std::nullopt, ""});
    if (!vtkResliceAvailable()) {
        f.vtkNote = "python3-vtk9 is not installed (scripts/setup installs it): no vtkImageReslice comparison";
        return;
    }
    const std::filesystem::path raw = scratch / "volume.f32";
    writeRawVolume(raw, *f.volume.values);
    std::vector<VTKResliceCase> cases;
    std::vector<DICOMReslice> ours;
    for (size_t i = 0; i < f.reslices.size(); ++i) {
        ours.push_back(planeReslice(f.volume, f.reslices[i].plane, DICOMProjection::slice, f.reslices[i].threads));
        cases.push_back(vtkCase(f.volume, ours.back(), f.reslices[i].threads, scratch / fmt::format("vtk-{}.f32", i)));
    }
    const std::vector<VTKResliceTime> times =
        vtkResliceTimes(raw, f.volume.dimensions, cases, kVTKRepetitions, scratch);
    std::filesystem::remove(raw);
    for (size_t i = 0; i < f.reslices.size(); ++i) {
        f.reslices[i].vtk = times[i];
        f.reslices[i].agreement = agreement(ours[i], cases[i].output);
    }
}

void assemble(benchmark::State& state) {
    for (auto _ : state) {
        DICOMVolume volume = DICOMVolume::build(fixture->series.frames, fixture->series.decode);
        benchmark::DoNotOptimize(volume);
    }
    state.counters["peak_growth_MB"] = double(fixture->peakGrowth) / (1 << 20);
}

void resliceBench(benchmark::State& state, const ResliceCase* c) {
    auto start = BenchClock::now();
    for (auto _ : state) {
        DICOMReslice result = planeReslice(fixture->volume, c->plane, DICOMProjection::slice, c->threads);
        benchmark::DoNotOptimize(result);
    }
    const double ours = secondsSince(start) / double(state.iterations());
    if (!c->vtk) return;
    reportComparison(state, {c->label, "vtkImageReslice", ours, c->vtk->seconds, 0, "reslice"});
}

void slabBench(benchmark::State& state) {
    auto start = BenchClock::now();
    for (auto _ : state) {
        DICOMReslice result = planeReslice(fixture->volume, DICOMPlane::axial, DICOMProjection::mip, Threads::pool);
        benchmark::DoNotOptimize(result);
    }
    slabSeconds = secondsSince(start) / double(state.iterations());
}

void renderBench(benchmark::State& state) {
    const DICOMVolume& volume = fixture->volume;
    double yaw = 0;
    auto start = BenchClock::now();
    for (auto _ : state) {
        DICOMImage image = volume.renderVolume(yaw, kRenderPitch, volume.defaultWindow, kRenderThreshold,
                                               kRenderOpacity, kRenderResolution);
        benchmark::DoNotOptimize(image);
        yaw = std::remainder(yaw + kYawStep, 2 * M_PI);
    }
    renderSeconds = secondsSince(start) / double(state.iterations());
    state.counters["fps"] = 1 / renderSeconds;
}

void printSummary(const Fixture& f) {
    const double copy = double(f.volume.values->size()) * sizeof(float);
    const double slice = double(kColumns) * kRows * sizeof(float);
    // Besides the voxels, a build holds one decoded slice and its rescaled image at a time.
    const bool oneCopy = double(f.peakGrowth) <= copy + 4 * slice;
    fmt::print(
        "Assembly of {} x {} x {}: peak resident memory grew by {:.1f} MB; one float copy of the voxels is "
        "{:.1f} MB ({:.3f} copies{}): at most one copy (+ 4 slices of transient buffers): {}\n",
        kColumns, kRows, kSlices, f.peakGrowth / 1048576.0, copy / 1048576.0, f.peakGrowth / copy,
        f.peakReset ? "" : "; peak not restartable, counted from the start of the process",
        oneCopy ? "met" : "NOT met");
    if (!f.vtkNote.empty()) fmt::print("{}\n", f.vtkNote);
    // Worst ratio per threading: the pool against VTK's default threads is how the viewer
    // reslices; one thread against one thread compares the per-pixel work.
    std::map<Threads, double> worst;
    for (const ResliceCase& c : f.reslices) {
        if (!c.vtk) continue;
        fmt::print("{:<28} VTK used {} thread(s); {}\n", c.label, c.vtk->threads, c.agreement);
        for (const Comparison& recorded : recordedComparisons())
            if (recorded.label == c.label)
                worst[c.threads] = std::max(worst[c.threads], recorded.oursSeconds / recorded.toolSeconds);
    }
    for (const auto& [threads, ratio] : worst)
        fmt::print("Goal: reslice at least as fast as vtkImageReslice ({}); worst ratio {:.2f}: {}\n",
                   threads == Threads::pool ? "both multi-threaded, as the viewer runs" : "both on one thread", ratio,
                   ratio <= 1 ? "met" : "NOT met");

    if (slabSeconds > 0)
        fmt::print("MIP slab axial, 129 samples per pixel, {} x {}, pool: {:.1f} ms\n", kResliceResolution,
                   kResliceResolution, slabSeconds * 1e3);
    if (renderSeconds > 0) {
        const double fps = 1 / renderSeconds;
        fmt::print(
            "Ray-cast {} x {} (threshold {}, opacity {}, pitch {} rad, rotating), pool: {:.1f} ms = {:.1f} "
            "frames per second; interactive rotation (>= {} frames per second): {}\n",
            kRenderResolution, kRenderResolution, kRenderThreshold, kRenderOpacity, kRenderPitch, renderSeconds * 1e3,
            fps, kInteractiveFramesPerSecond, fps >= kInteractiveFramesPerSecond ? "met" : "NOT met");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    Fixture prepared;
    try {
        ScratchFolder scratch;
        prepared.series = syntheticSeries(kColumns, kRows, kSlices);
        measureAssembly(prepared);  // first, while nothing else has raised the peak
        prepareReslices(prepared, scratch.path());
    } catch (const std::exception& error) {
        fmt::print(stderr, "volume_bench: {}\n", error.what());
        return 1;
    }
    fixture = &prepared;

    benchmark::RegisterBenchmark("Assemble/512x512x300", assemble)->UseRealTime()->Unit(benchmark::kMillisecond);
    for (const ResliceCase& c : prepared.reslices) {
        const std::string name =
            fmt::format("Reslice/{}/{}", planeName(c.plane), c.threads == Threads::one ? "1thread" : "pool");
        benchmark::RegisterBenchmark(name.c_str(), resliceBench, &c)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("MIPSlab129/axial/pool", slabBench)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RayCast192/pool", renderBench)->UseRealTime()->Unit(benchmark::kMillisecond);
    runBenchmarksAndPrintComparisons();
    printSummary(prepared);
    return 0;
}
