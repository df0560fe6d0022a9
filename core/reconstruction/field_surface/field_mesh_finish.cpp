#include "reconstruction/field_surface/field_mesh_finish.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "reconstruction/field_surface/display_surface.h"
#include "reconstruction/field_surface/mesh_vector_math.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

constexpr std::size_t kCompactionCheck = 8192;  // indices between stop checks
constexpr double kMoveOfStep = 0.65;            // smoothing moves a vertex at most this part of a grid step
constexpr double kLargestMove = 0.85;           // … and at most this many millimetres

}  // namespace

MRIFieldMesh finishFieldMesh(const FieldGrid& grid, std::vector<MeshVector> vertices,
                             std::vector<std::uint32_t> triangles, bool smooth, std::stop_token stop,
                             const DICOMRowRunner& rows) {
    constexpr std::uint32_t kUnnumbered = std::numeric_limits<std::uint32_t>::max();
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
