#include "reconstruction/field_surface/field_mesh_finish.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "reconstruction/field_surface/display_surface.h"
#include "reconstruction/field_surface/mesh_vector_math.h"
#include "reconstruction/field_surface/row_pool_runner.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"

namespace varnholt {

namespace {

constexpr std::size_t kCompactionCheck = 8192;  // indices between stop checks
constexpr double kMoveOfStep = 0.65;            // smoothing moves a vertex at most this part of a grid step
constexpr double kLargestMove = 0.85;           // … and at most this many millimetres
// From this many indices the used vertices are found and numbered in parts of indices on
// the row pool.
constexpr std::size_t kParallelIndices = 3 * 8192;
constexpr std::size_t kIndicesPerPart = 8192;
constexpr std::uint32_t kUnnumbered = std::numeric_limits<std::uint32_t>::max();

/// The vertices the triangles use, in the order the triangles first use them; the
/// triangles are renumbered to them. On the calling thread.
std::vector<MeshVector> keepUsedInOrder(const std::vector<MeshVector>& vertices, std::vector<std::uint32_t>& triangles,
                                        std::stop_token stop) {
    std::vector<std::uint32_t> numbers(vertices.size(), kUnnumbered);
    std::vector<MeshVector> kept;
    kept.reserve(vertices.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (i % kCompactionCheck == 0) throwIfStopped(stop);
        std::uint32_t& number = numbers[triangles[i]];
        if (number == kUnnumbered) {
            number = static_cast<std::uint32_t>(kept.size());
            kept.push_back(vertices[triangles[i]]);
        }
        triangles[i] = number;
    }
    return kept;
}

/// keepUsedInOrder in parts of indices: each vertex's first index is found as the least
/// of its indices, the first uses are counted per part, and each part numbers its own
/// first uses from the count of those before it.
std::vector<MeshVector> keepUsedInParts(const std::vector<MeshVector>& vertices, std::vector<std::uint32_t>& triangles,
                                        std::stop_token stop, const DICOMRowRunner& rows) {
    const std::size_t count = triangles.size();
    const int parts = static_cast<int>((count + kIndicesPerPart - 1) / kIndicesPerPart);
    const auto range = [&](int part) {
        const std::size_t begin = static_cast<std::size_t>(part) * kIndicesPerPart;
        return std::pair{begin, std::min(count, begin + kIndicesPerPart)};
    };
    std::vector<std::uint32_t> first(vertices.size(), kUnnumbered);
    rows(parts, stop, [&](int part) {
        const auto [begin, end] = range(part);
        for (std::size_t i = begin; i < end; ++i) {
            const std::atomic_ref<std::uint32_t> least(first[triangles[i]]);
            const auto index = static_cast<std::uint32_t>(i);
            std::uint32_t now = least.load(std::memory_order_relaxed);
            while (index < now && !least.compare_exchange_weak(now, index, std::memory_order_relaxed)) {}
        }
    });
    std::vector<std::uint32_t> firstUses(static_cast<std::size_t>(parts) + 1, 0);
    rows(parts, stop, [&](int part) {
        const auto [begin, end] = range(part);
        std::uint32_t uses = 0;
        for (std::size_t i = begin; i < end; ++i) uses += first[triangles[i]] == i;
        firstUses[static_cast<std::size_t>(part) + 1] = uses;
    });
    for (std::size_t part = 1; part < firstUses.size(); ++part) firstUses[part] += firstUses[part - 1];
    std::vector<MeshVector> kept(firstUses.back());
    std::vector<std::uint32_t> numbers(vertices.size(), kUnnumbered);
    rows(parts, stop, [&](int part) {
        const auto [begin, end] = range(part);
        std::uint32_t number = firstUses[static_cast<std::size_t>(part)];
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t v = triangles[i];
            if (first[v] != i) continue;
            numbers[v] = number;
            kept[number++] = vertices[v];
        }
    });
    rows(parts, stop, [&](int part) {
        const auto [begin, end] = range(part);
        for (std::size_t i = begin; i < end; ++i) triangles[i] = numbers[triangles[i]];
    });
    return kept;
}

}  // namespace

MRIFieldMesh finishFieldMesh(const FieldGrid& grid, std::vector<MeshVector> vertices,
                             std::vector<std::uint32_t> triangles, bool smooth, std::stop_token stop,
                             const DICOMRowRunner& rows) {
    const DICOMRowRunner runner = rows ? rows : DICOMRowRunner(parallelRows);
    std::vector<MeshVector> kept = triangles.size() < kParallelIndices || !runsOnRowPool(rows)
                                       ? keepUsedInOrder(vertices, triangles, stop)
                                       : keepUsedInParts(vertices, triangles, stop, runner);
    vertices = {};

    DisplaySurface surface(std::move(triangles), kept.size(), rows, smooth);
    if (smooth && !kept.empty()) {
        const double step = std::min({grid.dx.length(), grid.dy.length(), grid.dz.length()});
        const double move = kMoveOfStep * step;
        const float maxMove = static_cast<float>(move < kLargestMove ? move : kLargestMove);  // NaN: the largest
        kept = surface.smoothed(kept, maxMove, meshVector(grid.center),
                                static_cast<float>(std::sqrt(grid.radiusSquared)), stop);
    }
    std::vector<MeshVector> normals = surface.normals(kept, smooth, stop);
    return {std::move(kept), std::move(normals), std::move(surface).releaseIndices()};
}

}  // namespace varnholt
