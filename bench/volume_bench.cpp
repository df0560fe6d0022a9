// The volume engine on a generated 512 × 512 × 300 CT series (0.5 mm pixels, 1 mm
// slices) held in memory: assembling the volume (DICOMVolume::build with a decode that
// makes each slice when asked) and the growth of the peak resident memory it causes,
// the three untilted 384 × 384 reslices through the centre, a 129-sample MIP slab and
// a 192 × 192 ray-cast image with the workspace's start settings, rotating.
//
// Each reslice is timed on one thread (a serial row runner) and on the row pool
// (parallelRows, one thread per processor) and compared with vtkImageReslice of
// Debian's python3-vtk9. VTK gets the same volume (written as raw floats and read with
// numpy), samples the same points (the affine map of our reslice in voxel coordinates,
// output of the same width and height) with trilinear interpolation, in one Python
// process that keeps a reslicer per case. After the Google Benchmark runs, every
// repetition times our reslice and VTK's Update() one right after the other: one
// thread against VTK on one thread, and the pool against the better of VTK on one
// thread and on all threads (its vtkMultiThreader; SMP off), so that a change of the
// machine's load falls on both sides alike. The ray-cast is timed frame by frame over
// a full turn of the view, each frame as the view draws it while it turns (the
// interactive frame) and as it draws it when it comes to rest (the still frame), one
// right after the other; the summary gives the largest difference between the two. The summary also shows how far VTK's pixels are from ours,
// to show that both did the same work, and ends with one tab-separated RESULT line per
// goal: RESULT, what, reference, median, min, max, goal, met.
#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "support/bench_timing.h"
#include "support/cancelled.h"
#include "support/comparison_run.h"
#include "support/plane_name.h"
#include "support/process_memory.h"
#include "support/reference_tools.h"
#include "support/scratch_folder.h"
#include "support/synthetic_volume.h"
#include "support/tool_timer.h"
#include "support/vtk_reslice.h"
#include "volume/dicom_plane.h"
#include "volume/dicom_projection.h"
#include "volume/dicom_render.h"
#include "volume/dicom_reslice.h"
#include "volume/dicom_volume.h"
#include "volume/volume_bricks.h"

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
constexpr int kComparisonRepetitions = 31;
constexpr double kInteractiveFramesPerSecond = 20;
constexpr int kRotationFrames = 63;  // a full turn at kYawStep
// The workspace's start settings of the 3-D mode.
constexpr double kRenderPitch = 0.2;
constexpr double kRenderThreshold = 0.25;
constexpr double kRenderOpacity = 0.16;
constexpr double kYawStep = 0.1;  // radians between consecutive frames of the rotation

enum class Threads { one, pool };

const char* threadsName(Threads threads) { return threads == Threads::one ? "1 thread" : "pool"; }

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
    std::string label;      // "reslice axial pool"
    std::string agreement;  // how close VTK's pixels are to ours
};

/// The server's cases of one plane: VTK on one thread and on its default threads.
struct VTKPlaneCases {
    size_t oneThread = 0;
    size_t allThreads = 0;
};

struct Fixture {
    SyntheticSeries series;
    DICOMVolume volume;
    std::vector<ResliceCase> reslices;
    std::unique_ptr<VTKResliceServer> vtk;  // none without VTK
    std::map<DICOMPlane, VTKPlaneCases> vtkCases;
    int64_t peakGrowth = 0;  // bytes the peak resident size grew by while building
    bool peakReset = false;  // whether the peak could be restarted before building
    std::string vtkNote;     // why there is no VTK comparison
};

/// Median, least and largest of a series of measurements.
struct Spread {
    double median = 0, least = 0, largest = 0;
};

Spread spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {varnholt::median(values), values.front(), values.back()};
}

Fixture* fixture = nullptr;
double slabSeconds = 0;

/// The VTK case sampling the pixels of our reslice, on one thread or (0) VTK's default.
VTKResliceCase vtkCase(const DICOMVolume& volume, const DICOMReslice& ours, int threads,
                       const std::filesystem::path& output) {
    return {.threads = threads,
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
            f.reslices.push_back(
                {plane, threads, fmt::format("reslice {} {}", planeName(plane), threadsName(threads)), ""});
    if (!vtkResliceAvailable()) {
        f.vtkNote = "python3-vtk9 is not installed (scripts/setup installs it): no vtkImageReslice comparison";
        return;
    }
    const std::filesystem::path raw = scratch / "volume.f32";
    writeRawVolume(raw, *f.volume.values);
    std::vector<VTKResliceCase> cases;
    std::map<DICOMPlane, DICOMReslice> ours;
    for (const DICOMPlane plane : kAllDICOMPlanes) {
        const DICOMReslice& reslice =
            ours.emplace(plane, planeReslice(f.volume, plane, DICOMProjection::slice, Threads::one)).first->second;
        f.vtkCases[plane] = {cases.size(), cases.size() + 1};
        cases.push_back(vtkCase(f.volume, reslice, 1, scratch / fmt::format("vtk-{}.f32", planeName(plane))));
        cases.push_back(vtkCase(f.volume, reslice, 0, {}));
    }
    f.vtk = std::make_unique<VTKResliceServer>(raw, f.volume.dimensions, cases, scratch);
    std::filesystem::remove(raw);
    for (ResliceCase& c : f.reslices)
        c.agreement = agreement(ours.at(c.plane), cases[f.vtkCases[c.plane].oneThread].output);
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
    state.counters["ms"] = secondsSince(start) / double(state.iterations()) * 1e3;
}

void slabBench(benchmark::State& state) {
    auto start = BenchClock::now();
    for (auto _ : state) {
        DICOMReslice result = planeReslice(fixture->volume, DICOMPlane::axial, DICOMProjection::mip, Threads::pool);
        benchmark::DoNotOptimize(result);
    }
    slabSeconds = secondsSince(start) / double(state.iterations());
}

/// The frame of the 3-D view at this yaw: interactive while the view turns, else still.
DICOMImage renderFrame(const DICOMVolume& volume, double yaw, RenderSampling sampling) {
    return renderVolume(volume, yaw, kRenderPitch, volume.defaultWindow, kRenderThreshold, kRenderOpacity,
                        kRenderResolution, {}, RenderRows::parallel, sampling);
}

void renderBench(benchmark::State& state, RenderSampling sampling) {
    const DICOMVolume& volume = fixture->volume;
    double yaw = 0;
    auto start = BenchClock::now();
    for (auto _ : state) {
        DICOMImage image = renderFrame(volume, yaw, sampling);
        benchmark::DoNotOptimize(image);
        yaw = std::remainder(yaw + kYawStep, 2 * M_PI);
    }
    state.counters["fps"] = double(state.iterations()) / secondsSince(start);
}

double timedReslice(const DICOMVolume& volume, DICOMPlane plane, Threads threads) {
    const auto start = BenchClock::now();
    DICOMReslice result = planeReslice(volume, plane, DICOMProjection::slice, threads);
    benchmark::DoNotOptimize(result);
    return secondsSince(start);
}

/// Ratios ours / VTK per repetition, ours and VTK timed one right after the other.
struct ResliceRatios {
    std::vector<double> oneThread;                                       // against VTK on one thread
    std::vector<double> pool;                                            // against the better of VTK's two settings
    std::vector<double> oursOneThread, vtkOneThread, oursPool, vtkBest;  // seconds
};

std::map<DICOMPlane, ResliceRatios> compareWithVTK(Fixture& f) {
    std::map<DICOMPlane, ResliceRatios> ratios;
    if (!f.vtk) return ratios;
    for (int repetition = 0; repetition < kComparisonRepetitions; ++repetition)
        for (const DICOMPlane plane : kAllDICOMPlanes) {
            const VTKPlaneCases& cases = f.vtkCases.at(plane);
            const double oursOne = timedReslice(f.volume, plane, Threads::one);
            const double vtkOne = f.vtk->seconds(cases.oneThread);
            const double vtkAll = f.vtk->seconds(cases.allThreads);
            const double oursPool = timedReslice(f.volume, plane, Threads::pool);
            ResliceRatios& r = ratios[plane];
            r.oneThread.push_back(oursOne / vtkOne);
            r.pool.push_back(oursPool / std::min(vtkOne, vtkAll));
            r.oursOneThread.push_back(oursOne);
            r.vtkOneThread.push_back(vtkOne);
            r.oursPool.push_back(oursPool);
            r.vtkBest.push_back(std::min(vtkOne, vtkAll));
        }
    return ratios;
}

/// Frames per second of each frame of a full turn, interactive and still one right after
/// the other, and the largest difference of a pixel between the two.
struct Rotation {
    std::vector<double> interactive, still;
    double largestDifference = 0;
};

Rotation rotation(const DICOMVolume& volume) {
    const auto frame = [&](double yaw, RenderSampling sampling, std::vector<double>& fps) {
        const auto start = BenchClock::now();
        DICOMImage image = renderFrame(volume, yaw, sampling);
        fps.push_back(1 / secondsSince(start));
        return image;
    };
    Rotation result;
    std::vector<double> warmUp;
    frame(0, RenderSampling::interactive, warmUp);
    frame(0, RenderSampling::fastest, warmUp);
    for (int i = 0; i < kRotationFrames; ++i) {
        const double yaw = std::remainder(i * kYawStep, 2 * M_PI);
        const DICOMImage moving = frame(yaw, RenderSampling::interactive, result.interactive);
        const DICOMImage resting = frame(yaw, RenderSampling::fastest, result.still);
        for (size_t p = 0; p < moving.values->size(); ++p)
            result.largestDifference =
                std::max(result.largestDifference, double(std::abs((*moving.values)[p] - (*resting.values)[p])));
    }
    return result;
}

void printResult(const std::string& what, const std::string& reference, const Spread& s, const std::string& goal,
                 const char* met) {
    fmt::print("RESULT\t{}\t{}\t{:.3f}\t{:.3f}\t{:.3f}\t{}\t{}\n", what, reference, s.median, s.least, s.largest, goal,
               met);
}

void printSummary(const Fixture& f, const std::map<DICOMPlane, ResliceRatios>& ratios, const Rotation& turn,
                  double bricksSeconds) {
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
    for (const ResliceCase& c : f.reslices) {
        if (!f.vtk) break;
        const VTKPlaneCases& cases = f.vtkCases.at(c.plane);
        fmt::print("{:<28} VTK threads {} / {}; {}\n", c.label, f.vtk->threads(cases.oneThread),
                   f.vtk->threads(cases.allThreads), c.agreement);
    }
    for (const auto& [plane, r] : ratios)
        fmt::print(
            "reslice {:<9} medians over {} interleaved repetitions: ours 1 thread {:.2f} ms, VTK 1 thread {:.2f} ms; "
            "ours pool {:.2f} ms, VTK best {:.2f} ms\n",
            planeName(plane), r.oneThread.size(), median(r.oursOneThread) * 1e3, median(r.vtkOneThread) * 1e3,
            median(r.oursPool) * 1e3, median(r.vtkBest) * 1e3);
    if (slabSeconds > 0)
        fmt::print("MIP slab axial, 129 samples per pixel, {} x {}, pool: {:.1f} ms\n", kResliceResolution,
                   kResliceResolution, slabSeconds * 1e3);
    const Spread rotation = spread(turn.interactive), still = spread(turn.still);
    fmt::print(
        "Ray-cast {} x {} (threshold {}, opacity {}, pitch {} rad), pool, {} frames of a full turn: interactive "
        "frames median {:.1f} frames per second (min {:.1f}, max {:.1f}), still frames median {:.1f} (min {:.1f}, "
        "max {:.1f}); largest difference of a pixel between the two {:.3f} of 255 (tolerance {}); the bricks of "
        "empty space, made once per volume, take {:.1f} ms\n",
        kRenderResolution, kRenderResolution, kRenderThreshold, kRenderOpacity, kRenderPitch, turn.interactive.size(),
        rotation.median, rotation.least, rotation.largest, still.median, still.least, still.largest,
        turn.largestDifference, kInteractiveFrameTolerance, bricksSeconds * 1e3);

    const std::string size = fmt::format("{}x{}x{}", kColumns, kRows, kSlices);
    printResult(
        fmt::format("ray-cast {}x{} of {}, rotating (frames per second)", kRenderResolution, kRenderResolution, size),
        "-", rotation, fmt::format(">= {:.0f}", kInteractiveFramesPerSecond),
        rotation.median >= kInteractiveFramesPerSecond ? "yes" : "no");
    printResult(fmt::format("ray-cast {}x{} of {}, still frame (frames per second)", kRenderResolution,
                            kRenderResolution, size),
                "-", still, "-", "-");
    for (const auto& [plane, r] : ratios) {
        const Spread one = spread(r.oneThread), pool = spread(r.pool);
        printResult(fmt::format("reslice {} {}x{} of {}, 1 thread (time / VTK)", planeName(plane), kResliceResolution,
                                kResliceResolution, size),
                    "vtkImageReslice 1 thread", one, "<= 1.00", one.median <= 1 ? "yes" : "no");
        printResult(fmt::format("reslice {} {}x{} of {}, pool (time / VTK)", planeName(plane), kResliceResolution,
                                kResliceResolution, size),
                    "vtkImageReslice, better of 1 and all threads", pool, "-", "-");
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
    benchmark::RegisterBenchmark("RayCast192/interactive/pool", renderBench, RenderSampling::interactive)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RayCast192/still/pool", renderBench, RenderSampling::fastest)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    runBenchmarksAndPrintComparisons();
    try {
        const std::map<DICOMPlane, ResliceRatios> ratios = compareWithVTK(prepared);
        const Rotation turn = rotation(prepared.volume);
        // What the first rendering of a volume computes once and later frames reuse.
        const auto start = BenchClock::now();
        benchmark::DoNotOptimize(volumeBricks(*prepared.volume.values, prepared.volume.dimensions));
        printSummary(prepared, ratios, turn, secondsSince(start));
    } catch (const std::exception& error) {
        fmt::print(stderr, "volume_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
