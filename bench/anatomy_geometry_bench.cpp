// The atlas mesh reader on the largest mesh it accepts: 1,000,000 vertices and 2,000,000
// triangles (a closed torus grid of 1000 × 1000 vertices, in millimetres), generated here
// into a vertex file in memory with both blocks at odd offsets, beside VTK's
// vtkPolyDataNormals (Debian's python3-vtk9; point normals only, splitting and consistency
// off) on the same positions and triangles in the same run.
//
// Ours: AnatomyGeometry on the file's bytes: the checks, the little-endian reads at any
// offset and the area-weighted normals. VTK: the filter's Update() on polygon data made
// beforehand, timed inside its Python process (median after a warm-up). Goal: ratio ≤ 1.
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "atlas/anatomy_geometry.h"
#include "support/bench_timing.h"
#include "support/comparison_run.h"
#include "support/result_lines.h"
#include "support/scratch_folder.h"
#include "support/vtk_point_normals.h"

using namespace varnholt;

namespace {

constexpr int kRing = 1000;  ///< vertices round the torus each way
constexpr int kVTKRepetitions = 9;
constexpr char kLabel[] = "atlas mesh 1M vertices 2M triangles";

struct TorusFile {
    std::vector<std::byte> bytes;  ///< one byte of padding, the vertex block, the index block
    AnatomyMesh mesh;
};

template <typename T>
void append(std::vector<std::byte>& bytes, const std::vector<T>& values) {
    const std::size_t at = bytes.size();
    bytes.resize(at + values.size() * sizeof(T));
    std::memcpy(bytes.data() + at, values.data(), values.size() * sizeof(T));  // this machine is little-endian
}

template <typename T>
void writeRaw(const std::filesystem::path& path, const std::vector<T>& values) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(T)));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

/// The torus's file, and its positions and indices as raw files for VTK.
TorusFile torus(const std::filesystem::path& positionsPath, const std::filesystem::path& indicesPath) {
    constexpr float kMajor = 200, kMinor = 60;
    std::vector<float> positions;
    positions.reserve(std::size_t(kRing) * kRing * 3);
    for (int i = 0; i < kRing; ++i)
        for (int j = 0; j < kRing; ++j) {
            const float u = 2 * std::numbers::pi_v<float> * float(i) / kRing;
            const float v = 2 * std::numbers::pi_v<float> * float(j) / kRing;
            positions.insert(positions.end(),
                             {(kMajor + kMinor * std::cos(v)) * std::cos(u),
                              (kMajor + kMinor * std::cos(v)) * std::sin(u), 1000 + kMinor * std::sin(v)});
        }
    std::vector<std::uint32_t> indices;
    indices.reserve(std::size_t(kRing) * kRing * 6);
    const auto at = [](int i, int j) { return std::uint32_t((i % kRing) * kRing + j % kRing); };
    for (int i = 0; i < kRing; ++i)
        for (int j = 0; j < kRing; ++j)
            indices.insert(indices.end(),
                           {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    writeRaw(positionsPath, positions);
    writeRaw(indicesPath, indices);

    TorusFile file;
    file.bytes.resize(1);
    file.mesh.id = "FJ0001";
    file.mesh.vertexOffset = 1;
    append(file.bytes, positions);
    file.mesh.indexOffset = std::int64_t(file.bytes.size());
    append(file.bytes, indices);
    file.mesh.vertexCount = std::int64_t(positions.size() / 3);
    file.mesh.indexCount = std::int64_t(indices.size());
    return file;
}

struct Case {
    TorusFile file;
    double vtkSeconds = 0;
};

void readBench(benchmark::State& state, const Case* c) {
    try {
        const auto start = BenchClock::now();
        for (auto _ : state) {
            const AnatomyGeometry geometry(c->file.bytes, c->file.mesh);
            benchmark::DoNotOptimize(geometry.normals.data());
        }
        const double ours = secondsSince(start) / double(state.iterations());
        reportComparison(state, {kLabel, "vtkPolyDataNormals", ours, c->vtkSeconds, 0, "AnatomyGeometry", 1.0});
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    try {
        if (!vtkPointNormalsAvailable())
            throw std::runtime_error("/usr/bin/python3 cannot import VTK (scripts/setup installs python3-vtk9)");
        const ScratchFolder scratch;
        Case c;
        c.file = torus(scratch.path() / "positions.raw", scratch.path() / "indices.raw");
        if (c.file.mesh.vertexCount != AnatomyGeometry::kMaximumVertices ||
            c.file.mesh.indexCount != AnatomyGeometry::kMaximumIndices)
            throw std::runtime_error("the torus is not the largest mesh the reader accepts");
        c.vtkSeconds = vtkPointNormalsSeconds(scratch.path() / "positions.raw", scratch.path() / "indices.raw",
                                              kVTKRepetitions, scratch.path());
        benchmark::RegisterBenchmark("AnatomyGeometry/1M-vertices/2M-triangles", readBench, &c)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        runBenchmarksAndPrintComparisons();
        printComparisonResults();
    } catch (const std::exception& error) {
        fmt::print(stderr, "anatomy_geometry_bench: {}\n", error.what());
        return 1;
    }
    return 0;
}
