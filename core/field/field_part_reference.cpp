/*
 * Turns atlas geometry into a field part by first merging vertices at exactly equal positions and
 * then summing face normals on the merged vertices. The order matters: the sums run per vertex
 * index, so faces that met only at repeated positions would otherwise keep separate normals and
 * show a seam. Muscle parts then go through one subdivision step, which bends its edges by those
 * normals. A requested stop is polled at intervals inside the loops.
 */
#include <algorithm>
#include <bit>
#include <cmath>

#include "atlas/anatomy_geometry.h"
#include "field/field_index_table.h"
#include "field/field_part.h"
#include "field/field_part_rules.h"

namespace varnholt {

namespace {

/// A position by the bits of its components, −0 taken as +0 so that equal positions weld.
struct PositionKey {
    std::uint32_t x = 0, y = 0, z = 0;

    explicit PositionKey(const AtlasPoint& p = {})
        : x(std::bit_cast<std::uint32_t>(p[0] + 0.0f)),
          y(std::bit_cast<std::uint32_t>(p[1] + 0.0f)),
          z(std::bit_cast<std::uint32_t>(p[2] + 0.0f)) {}
    friend bool operator==(const PositionKey&, const PositionKey&) = default;
};

struct PositionHash {
    std::uint64_t operator()(const PositionKey& key) const {
        const std::uint64_t xy = std::uint64_t{key.x} | std::uint64_t{key.y} << 32;
        // x and y fill all 64 bits, so z is spread by an odd multiplier and a rotation before the
        // XOR; keys differing only in z therefore keep distinct hashes.
        return xy ^ std::rotl(std::uint64_t{key.z} * 0xC2B2'AE3D'27D4'EB4FULL, 31);
    }
};

/// The atlas positions with exact repeats merged, in field space about the centre, and
/// the mesh's triangles on the merged vertices; normals still zero.
FieldPart welded(const AnatomyGeometry& geometry, FieldVector center, const std::stop_token& stop) {
    FieldPart part;
    std::vector<std::uint32_t> vertexOf;
    vertexOf.reserve(geometry.positions.size());
    FieldIndexTable<PositionKey, PositionHash> seen(geometry.positions.size());
    for (std::size_t at = 0; at < geometry.positions.size(); ++at) {
        pollFieldStop(at, stop);
        const AtlasPoint& p = geometry.positions[at];
        const std::uint32_t next = nextVertexIndex(part.vertices.size());
        // The table returns `next` only for a new position, since stored indices are all smaller.
        // Positions A, B, A, C give `vertexOf` 0, 1, 0, 2.
        const std::uint32_t index = seen.findOrInsert(PositionKey(p), next);
        // The centre is in atlas axis order. Negating x and swapping y with z is a proper
        // rotation, so triangle winding survives.
        if (index == next) part.vertices.push_back({-(p[0] - center.x), p[2] - center.z, p[1] - center.y});
        vertexOf.push_back(index);
    }
    part.normals.resize(part.vertices.size());
    part.indices.reserve(geometry.indices.size());
    for (const std::uint32_t index : geometry.indices)
        part.indices.push_back(vertexOf[checkedFieldIndex(index, vertexOf.size())]);
    checkFieldShape(part);
    return part;
}

/// Unit normals from the faces round each vertex, each face weighted by its corner angle;
/// (0, 1, 0) where only degenerate faces meet.
std::vector<FieldVector> angleWeightedNormals(const FieldPart& part, const std::stop_token& stop) {
    const std::vector<FieldVector>& v = part.vertices;
    std::vector<FieldVector> normals(v.size());
    for (std::size_t at = 0; at < part.indices.size(); at += 3) {
        pollFieldStop(at, stop);
        const std::uint32_t a = part.indices[at], b = part.indices[at + 1], c = part.indices[at + 2];
        const FieldVector e1 = v[b] - v[a], e2 = v[c] - v[a];
        const FieldVector w = e1.cross(e2);
        const float length = w.length();
        // Written as a negation so that a NaN length is skipped too.
        if (!(length > 1e-8f)) continue;
        // The cross product's length is twice the area from whichever corner it is taken, so it
        // serves both angles. A right triangle with unit legs gives π/2 at a, π/4 at b and the
        // remaining π/4 at c.
        const float alpha = std::atan2(length, e1.dot(e2));
        const float beta = std::atan2(length, (v[a] - v[b]).dot(v[c] - v[b]));
        const float gamma = std::max(kFieldPi - alpha - beta, 0.0f);
        const FieldVector face = w / length;
        normals[a] = normals[a] + face * alpha;
        normals[b] = normals[b] + face * beta;
        normals[c] = normals[c] + face * gamma;
    }
    for (FieldVector& normal : normals) {
        const float squared = normal.lengthSquared();
        normal = squared > 1e-10f ? normal / std::sqrt(squared) : FieldVector{0, 1, 0};
    }
    return normals;
}

}  // namespace

FieldPart FieldPart::reference(const AnatomyGeometry& geometry, FieldVector center, bool muscle, std::stop_token stop) {
    FieldPart part = welded(geometry, center, stop);
    part.normals = angleWeightedNormals(part, stop);
    if (muscle) part.refineMuscle(stop);
    return part;
}

}  // namespace varnholt
