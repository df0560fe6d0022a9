#include "reconstruction/field_surface/field_mesh_finish.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <type_traits>

#include "reconstruction/field_surface/display_surface.h"
#include "reconstruction/field_surface/mesh_vector_math.h"
#include "reconstruction/field_surface/part_vertex_values.h"
#include "reconstruction/field_surface/row_pool_runner.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"
#include "support/unwritten_vector.h"

namespace varnholt {

namespace {

constexpr std::size_t kCompactionCheck = 8192;  // indices between stop checks
constexpr double kMoveOfStep = 0.65;            // smoothing moves a vertex at most this part of a grid step
constexpr double kLargestMove = 0.85;           // … and at most this many millimetres
// From this many indices the used vertices are found and numbered in parts of indices on
// the row pool.
constexpr std::size_t kParallelIndices = 3 * 8192;
constexpr std::size_t kIndicesPerPart = 8192;
constexpr std::size_t kVerticesPerPart = 4096;
constexpr std::uint32_t kUnnumbered = std::numeric_limits<std::uint32_t>::max();

/// The vertices the triangles use, in the order the triangles first use them; the
/// triangles are renumbered to them. On the calling thread.
std::vector<MeshVector> keepUsedInOrder(std::span<const MeshVector> vertices, std::vector<std::uint32_t>& triangles,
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

/// keepUsedInOrder in parts of indices: each part finds the least of its own indices of
/// every vertex it uses (in the range of those), a vertex's first index is then that of
/// the first part using it (and counted for that part), and each part numbers its own
/// first uses from the count of those before it. Kept: the vector type of the vertices kept.
template <class Kept>
Kept keepUsedInParts(std::span<const MeshVector> vertices, std::vector<std::uint32_t>& triangles, std::stop_token stop,
                     const DICOMRowRunner& rows) {
    const std::size_t count = triangles.size();
    const int parts = static_cast<int>((count + kIndicesPerPart - 1) / kIndicesPerPart);
    const auto range = [&](int part) {
        const std::size_t begin = static_cast<std::size_t>(part) * kIndicesPerPart;
        return std::pair{begin, std::min(count, begin + kIndicesPerPart)};
    };
    // Per part, its first index of each vertex it uses, or kUnnumbered.
    std::vector<PartVertexValues> partFirsts(static_cast<std::size_t>(parts));
    rows(parts, stop, [&](int part) {
        const auto [begin, end] = range(part);
        PartVertexValues& own = partFirsts[static_cast<std::size_t>(part)];
        own.span(std::span(triangles).subspan(begin, end - begin), kUnnumbered);
        for (std::size_t i = begin; i < end; ++i) {
            std::uint32_t& least = own[triangles[i]];
            if (least == kUnnumbered) least = static_cast<std::uint32_t>(i);
        }
    });
    // Per part of vertices, the first uses it finds in each part of indices.
    UnwrittenVector<std::uint32_t> first(vertices.size());
    const int vertexParts = static_cast<int>((vertices.size() + kVerticesPerPart - 1) / kVerticesPerPart);
    std::vector<std::uint32_t> found(static_cast<std::size_t>(vertexParts) * static_cast<std::size_t>(parts), 0);
    rows(vertexParts, stop, [&](int part) {
        const std::size_t begin = static_cast<std::size_t>(part) * kVerticesPerPart;
        const std::size_t end = std::min(vertices.size(), begin + kVerticesPerPart);
        std::uint32_t* const foundIn = found.data() + static_cast<std::size_t>(part) * static_cast<std::size_t>(parts);
        for (std::size_t v = begin; v < end; ++v) {
            std::uint32_t least = kUnnumbered;
            for (const PartVertexValues& own : partFirsts)
                if (own.has(v) && own[v] != kUnnumbered) {
                    least = own[v];
                    ++foundIn[least / kIndicesPerPart];
                    break;
                }
            first[v] = least;
        }
    });
    std::vector<std::uint32_t> firstUses(static_cast<std::size_t>(parts) + 1, 0);
    for (std::size_t part = 0; part < static_cast<std::size_t>(parts); ++part) {
        std::uint32_t uses = firstUses[part];
        for (std::size_t from = 0; from < static_cast<std::size_t>(vertexParts); ++from)
            uses += found[from * static_cast<std::size_t>(parts) + part];
        firstUses[part + 1] = uses;
    }
    Kept kept(firstUses.back());
    UnwrittenVector<std::uint32_t> numbers(vertices.size());  // written for every vertex used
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

template <class Vertices>
MRIFieldMesh finish(const FieldGrid& grid, Vertices vertices, std::vector<std::uint32_t> triangles, bool smooth,
                    std::stop_token stop, const DICOMRowRunner& rows) {
    const DICOMRowRunner runner = rowsOrPool(rows);
    // What is left to do with the vertices kept: a smoothed surface's are read only, as its
    // mesh gets the smoothed ones.
    const auto finishKept = [&](auto kept) -> MRIFieldMesh {
        vertices = {};
        DisplaySurface surface(std::move(triangles), kept.size(), rows, smooth);
        std::vector<MeshVector> shown;
        if (!smooth) {
            if constexpr (std::is_same_v<decltype(kept), std::vector<MeshVector>>) shown = std::move(kept);
        } else if (!kept.empty()) {
            const double step = std::min({grid.dx.length(), grid.dy.length(), grid.dz.length()});
            const double move = kMoveOfStep * step;
            const float maxMove = static_cast<float>(move < kLargestMove ? move : kLargestMove);  // NaN: the largest
            shown = surface.smoothed(kept, maxMove, meshVector(grid.center),
                                     static_cast<float>(std::sqrt(grid.radiusSquared)), stop);
        }
        std::vector<MeshVector> normals = surface.normals(shown, smooth, stop);
        return {std::move(shown), std::move(normals), std::move(surface).releaseIndices()};
    };
    if (triangles.size() < kParallelIndices || !runsOnRowPool(rows))
        return finishKept(keepUsedInOrder(vertices, triangles, stop));
    if (smooth) return finishKept(keepUsedInParts<UnwrittenVector<MeshVector>>(vertices, triangles, stop, runner));
    return finishKept(keepUsedInParts<std::vector<MeshVector>>(vertices, triangles, stop, runner));
}

}  // namespace

MRIFieldMesh finishFieldMesh(const FieldGrid& grid, std::vector<MeshVector> vertices,
                             std::vector<std::uint32_t> triangles, bool smooth, std::stop_token stop,
                             const DICOMRowRunner& rows) {
    return finish(grid, std::move(vertices), std::move(triangles), smooth, std::move(stop), rows);
}

MRIFieldMesh finishFieldMesh(const FieldGrid& grid, UnwrittenVector<MeshVector> vertices,
                             std::vector<std::uint32_t> triangles, bool smooth, std::stop_token stop,
                             const DICOMRowRunner& rows) {
    return finish(grid, std::move(vertices), std::move(triangles), smooth, std::move(stop), rows);
}

}  // namespace varnholt
