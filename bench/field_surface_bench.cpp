// The field surfaces on the generated 512 × 512 × 300 CT series (0.5 mm pixels, 1 mm
// slices) of the volume benchmark, inside a sphere of 60 mm round the volume's centre:
// the iso-surface of bone (300 HU) and the smoothed surface of a bone label mask (the
// voxels above 300 HU), at resolutions 52, 78 and 128, and the voxel-face surface of the
// same label over the whole volume. The mask is made as the program makes a mask it is
// given (MRISegmentation::fromMask, which measures each label's voxel box once); both
// sides are handed that box: ours with the segmentation, VTK's in the grid it samples.
//
// Each field surface is built on one thread (a serial row runner) and on the row pool
// (one thread per usable processor), and compared with VTK (Debian's python3-vtk9) on
// the same grid: VTK gets the whole volume that ours reads (raw floats, and the whole
// label mask as raw bytes), resamples it onto exactly the grid points of our first attempt
// with vtkImageReslice (trilinear; nearest for labels) and extracts the surface with
// vtkFlyingEdges3D at the same level with normals (vtkDiscreteFlyingEdges3D for the
// label). VTK runs in a Python process kept beside the benchmark, and every repetition
// times our build and VTK's resampling + extraction one right after the other, so that
// both meet the same load of the machine: the one-thread build against VTK on one
// thread, the pool build against the better of VTK on one thread and on every processor
// the process may use (its CPU affinity). Ours is the whole build: resampling, surface
// nets, compaction, smoothing of the label surface and normals; the goal (at resolution
// 128) is the pool build at most as long as VTK's resampling + extraction.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "reconstruction/field_surface/field_grid.h"
#include "reconstruction/field_surface/field_source.h"
#include "reconstruction/field_surface/surface_net.h"
#include "reconstruction/mri_field_mesh.h"
#include "reconstruction/mri_segmentation.h"
#include "support/bench_timing.h"
#include "support/cancelled.h"
#include "support/comparison_run.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/synthetic_volume.h"
#include "support/tool_timer.h"
#include "support/vtk_field_surface.h"
#include "volume/dicom_volume.h"

using namespace varnholt;

namespace {

constexpr int kColumns = 512;
constexpr int kRows = 512;
constexpr int kSlices = 300;
constexpr double kRadius = 60;       // mm round the volume's centre
constexpr double kBoneLevel = 300;   // HU
constexpr std::uint8_t kBone = 1;    // label of the voxels above kBoneLevel
constexpr std::uint8_t kBody = 2;    // label of the other voxels above kBodyLevel
constexpr double kBodyLevel = -500;  // HU
constexpr int kLimit = 120000;       // the largest triangle budget
constexpr int kVoxelFaceLimit = 200000;
constexpr int kComparisonRepetitions = 9;
constexpr int kResolutions[] = {52, 78, 128};
constexpr int kGoalResolution = 128;

enum class Threads { one, pool };

void serialRows(int rows, std::stop_token stop, const std::function<void(int row)>& body) {
    for (int row = 0; row < rows; ++row) {
        throwIfStopped(stop);
        body(row);
    }
}

struct SurfaceCase {
    bool labels = false;
    int resolution = 0;
    Threads threads = Threads::pool;
    std::string label;         // "iso 128 pool"
    FieldGrid grid;            // the grid of the first attempt
    bool firstAttempt = true;  // whether the first attempt met the budget
    size_t triangles = 0;
};

/// One case's interleaved repetitions: our seconds, and VTK's at the setting compared.
struct CaseTimes {
    std::vector<double> ours;
    std::vector<VTKFieldSurfaceTime> vtk;
    std::vector<int> vtkThreads;  // the thread count of each VTK time
};

struct Fixture {
    DICOMVolume volume;
    MRISegmentation labels;  // the bone and body labels, made as the program makes a mask it is given
    DICOMVector center;
    std::vector<SurfaceCase> cases;
    std::unique_ptr<VTKFieldSurfaceServer> vtk;  // VTK case i is cases[i]; none without VTK
    std::string vtkNote;
};

Fixture* fixture = nullptr;
double voxelFaceSeconds = 0;
size_t voxelFaceTriangles = 0;

FieldSource source(const Fixture& f, bool labels) {
    FieldSource s;
    s.volume = &f.volume;
    s.level = kBoneLevel;
    if (labels) {
        s.mask = f.labels.mask.get();
        s.level = 0.5;
        s.lookup[kBone] = 1;
        s.labels = {kBone};
        s.knownBounds = segmentationBounds(f.labels, kBone);
    }
    return s;
}

MRIFieldMesh surface(const Fixture& f, const SurfaceCase& c) {
    const FieldSource s = source(f, c.labels);
    if (c.threads == Threads::one) return fieldSurface(s, f.center, kRadius, c.resolution, kLimit, {}, serialRows);
    if (c.labels) return MRIFieldMesh::build(f.volume, f.center, kRadius, f.labels, kBone, c.resolution, kLimit);
    return MRIFieldMesh::build(f.volume, f.center, kRadius, kBoneLevel, c.resolution, kLimit);
}

std::vector<std::uint8_t> boneMask(const DICOMVolume& volume) {
    std::vector<std::uint8_t> mask;
    mask.reserve(volume.values->size());
    for (const float v : *volume.values) mask.push_back(v > kBoneLevel ? kBone : v > kBodyLevel ? kBody : 0);
    return mask;
}

template <class T>
void writeRaw(const std::filesystem::path& path, const std::vector<T>& voxels) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(voxels.data()), std::streamsize(voxels.size() * sizeof(T)));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void prepareCases(Fixture& f, const std::filesystem::path& scratch) {
    for (const bool labels : {false, true})
        for (const int resolution : kResolutions)
            for (const Threads threads : {Threads::one, Threads::pool}) {
                SurfaceCase c;
                c.labels = labels;
                c.resolution = resolution;
                c.threads = threads;
                c.label = fmt::format("{} {} {}", labels ? "label" : "iso", resolution,
                                      threads == Threads::one ? "1 thread" : "pool");
                const FieldSource s = source(f, labels);
                const auto bounds = s.maskBounds();
                const int cells = bounds ? std::min(resolution * 3 / 2, 128) : resolution;
                c.grid = *FieldGrid::make(f.volume, f.center, kRadius, cells, bounds);
                c.firstAttempt = SurfaceNet::extract(s, c.grid, kLimit).has_value();
                c.triangles = surface(f, c).triangleCount();
                f.cases.push_back(std::move(c));
            }
    if (!vtkFieldSurfaceAvailable()) {
        f.vtkNote = "python3-vtk9 is not installed (scripts/setup installs it): no VTK comparison";
        return;
    }
    const std::filesystem::path rawVolume = scratch / "volume.f32", rawLabels = scratch / "labels.u8";
    writeRaw(rawVolume, *f.volume.values);
    writeRaw(rawLabels, *f.labels.mask);
    std::vector<VTKFieldSurfaceCase> cases;
    for (const SurfaceCase& c : f.cases) {
        const FieldAxis* axes[] = {&c.grid.x, &c.grid.y, &c.grid.z};
        cases.push_back({.labels = c.labels,
                         .level = c.labels ? double(kBone) : kBoneLevel,
                         .start = {axes[0]->start, axes[1]->start, axes[2]->start},
                         .step = {axes[0]->step, axes[1]->step, axes[2]->step},
                         .counts = {axes[0]->count(), axes[1]->count(), axes[2]->count()}});
    }
    f.vtk = std::make_unique<VTKFieldSurfaceServer>(rawVolume, rawLabels, f.volume.dimensions, cases, scratch);
    std::filesystem::remove(rawVolume);
    std::filesystem::remove(rawLabels);
}

void surfaceBench(benchmark::State& state, const SurfaceCase* c) {
    for (auto _ : state) {
        MRIFieldMesh mesh = surface(*fixture, *c);
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["triangles"] = double(c->triangles);
}

/// Our build and VTK's, one right after the other, case by case, repetition by
/// repetition; for a pool case VTK is timed on one thread and on all and the better kept.
std::vector<CaseTimes> compareWithVTK(Fixture& f) {
    std::vector<CaseTimes> times(f.cases.size());
    if (!f.vtk) return times;
    for (int repetition = 0; repetition < kComparisonRepetitions; ++repetition)
        for (size_t i = 0; i < f.cases.size(); ++i) {
            const SurfaceCase& c = f.cases[i];
            const auto start = BenchClock::now();
            MRIFieldMesh mesh = surface(f, c);
            benchmark::DoNotOptimize(mesh);
            times[i].ours.push_back(secondsSince(start));
            VTKFieldSurfaceTime vtk = f.vtk->time(i, 1);
            int threads = 1;
            if (c.threads == Threads::pool && f.vtk->usableThreads() > 1) {
                const VTKFieldSurfaceTime all = f.vtk->time(i, f.vtk->usableThreads());
                if (all.seconds() < vtk.seconds()) {
                    vtk = all;
                    threads = f.vtk->usableThreads();
                }
            }
            times[i].vtk.push_back(vtk);
            times[i].vtkThreads.push_back(threads);
        }
    return times;
}

void voxelFaceBench(benchmark::State& state) {
    auto start = BenchClock::now();
    for (auto _ : state) {
        MRIFieldMesh mesh = MRIFieldMesh::nativeMask(fixture->volume, *fixture->labels.mask, kBone, kVoxelFaceLimit);
        voxelFaceTriangles = mesh.triangleCount();
        benchmark::DoNotOptimize(mesh);
    }
    voxelFaceSeconds = secondsSince(start) / double(state.iterations());
}

std::string vtkName(const SurfaceCase& c) {
    return c.labels ? "vtkImageReslice + vtkDiscreteFlyingEdges3D" : "vtkImageReslice + vtkFlyingEdges3D";
}

void printSummary(const Fixture& f, const std::vector<CaseTimes>& times) {
    if (!f.vtkNote.empty()) fmt::print("{}\n", f.vtkNote);
    for (size_t i = 0; i < f.cases.size(); ++i) {
        const SurfaceCase& c = f.cases[i];
        fmt::print("{:<22} grid {} x {} x {} points, {} triangles{}", c.label, c.grid.x.count(), c.grid.y.count(),
                   c.grid.z.count(), c.triangles, c.firstAttempt ? "" : " (first attempt over budget)");
        const CaseTimes& t = times[i];
        if (!t.ours.empty()) {
            std::vector<double> resample, extract, threads;
            for (size_t r = 0; r < t.vtk.size(); ++r) {
                resample.push_back(t.vtk[r].resampleSeconds);
                extract.push_back(t.vtk[r].extractSeconds);
                threads.push_back(t.vtkThreads[r]);
            }
            fmt::print(
                "; medians over {} interleaved repetitions: ours {:.2f} ms; VTK resample {:.2f} ms + extract {:.2f} "
                "ms ({} threads in the median repetition of {}), {} triangles",
                t.ours.size(), median(t.ours) * 1e3, median(resample) * 1e3, median(extract) * 1e3, median(threads),
                f.vtk->usableThreads(), t.vtk.front().triangles);
        }
        fmt::print("\n");
    }
    for (size_t i = 0; i < f.cases.size(); ++i) {
        const SurfaceCase& c = f.cases[i];
        const CaseTimes& t = times[i];
        if (t.ours.empty()) continue;
        std::vector<double> whole, extraction;
        for (size_t r = 0; r < t.ours.size(); ++r) {
            whole.push_back(t.ours[r] / t.vtk[r].seconds());
            extraction.push_back(t.ours[r] / t.vtk[r].extractSeconds);
        }
        const bool goal = c.resolution == kGoalResolution && c.threads == Threads::pool;
        if (goal)
            fmt::print(
                "Goal: {} at most as long as VTK's resampling + extraction: ratio {:.2f}: {} (against its "
                "extraction alone: {:.2f})\n",
                c.label, median(whole), median(whole) <= 1 ? "met" : "NOT met", median(extraction));
        printResult(
            {c.label,
             fmt::format("{}, {}", vtkName(c), c.threads == Threads::one ? "1 thread" : "better of 1 and all threads"),
             whole, goal ? 1.0 : 0.0});
    }
    if (voxelFaceSeconds > 0)
        fmt::print("Voxel faces of the bone label over {} x {} x {}: {:.1f} ms, {} triangles\n", kColumns, kRows,
                   kSlices, voxelFaceSeconds * 1e3, voxelFaceTriangles);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    Fixture prepared;
    try {
        ScratchFolder scratch;
        const SyntheticSeries series = syntheticSeries(kColumns, kRows, kSlices);
        prepared.volume = DICOMVolume::build(series.frames, series.decode);
        prepared.labels = MRISegmentation::fromMask(boneMask(prepared.volume), {}, prepared.volume);
        prepared.center = prepared.volume.center();
        prepareCases(prepared, scratch.path());
    } catch (const std::exception& error) {
        fmt::print(stderr, "field_surface_bench: {}\n", error.what());
        return 1;
    }
    fixture = &prepared;

    for (const SurfaceCase& c : prepared.cases) {
        const std::string name = fmt::format("{}/{}/{}", c.labels ? "LabelSurface" : "IsoSurface", c.resolution,
                                             c.threads == Threads::one ? "1thread" : "pool");
        benchmark::RegisterBenchmark(name.c_str(), surfaceBench, &c)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("VoxelFaces/bone", voxelFaceBench)->UseRealTime()->Unit(benchmark::kMillisecond);
    runBenchmarksAndPrintComparisons();
    try {
        printSummary(prepared, compareWithVTK(prepared));
    } catch (const std::exception& error) {
        fmt::print(stderr, "field_surface_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
