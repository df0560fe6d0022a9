/*
 * Cuts a mesh with a plane and keeps the side at or below it. Signed distances are computed for
 * all vertices first; if none is positive the part is returned as a copy, otherwise each triangle
 * is cut on its own and the pieces are collected in a new part. The cut is left open, with no cap,
 * and vertices that no kept triangle corner uses are dropped.
 */
#include <array>
#include <cmath>
#include <limits>

#include "field/field_part.h"
#include "field/field_part_rules.h"

namespace varnholt {

namespace {

constexpr std::uint32_t kNoIndex = std::numeric_limits<std::uint32_t>::max();

/// Builds the clipped part triangle by triangle: kept corners shared through a table of
/// old to new indices, crossing points made afresh for every edge of every triangle.
class PlaneClip {
public:
    // Both arguments are held by reference and must outlive this object; distances needs one entry
    // per vertex of the part.
    PlaneClip(const FieldPart& part, const std::vector<float>& distances)
        : part_(part), distances_(distances), kept_(part.vertices.size(), kNoIndex) {
        result_.indices.reserve(part.indices.size());
    }

    void add(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
        const std::array<std::uint32_t, 3> corners{i0, i1, i2};
        std::array<std::uint32_t, 4> polygon{};
        std::size_t size = 0;
        // Walking the edges in order keeps the winding. Distances -1, 3, -1 give the first corner,
        // a crossing at t = 0.25, a crossing at t = 0.75 and the third corner: a quad, split into
        // two triangles below.
        for (std::size_t j = 0; j < 3; ++j) {
            const std::uint32_t h = corners[j], l = corners[(j + 1) % 3];
            const float dh = distances_[h], dl = distances_[l];
            if (dh <= 0) polygon[size++] = keep(h);
            // Only strictly opposite signs cross, so the divisor is not zero and a corner lying on
            // the plane is kept once, without a duplicate crossing.
            if (dh * dl < 0) polygon[size++] = crossing(h, l, dh / (dh - dl));
        }
        // A triangle that merely touches the plane with a corner or an edge leaves one or two
        // points and is dropped.
        if (size < 3) return;
        result_.indices.insert(result_.indices.end(), {polygon[0], polygon[1], polygon[2]});
        if (size == 4) result_.indices.insert(result_.indices.end(), {polygon[0], polygon[2], polygon[3]});
    }

    // Moves the result out, so call it once, after the last triangle.
    FieldPart finish() { return std::move(result_); }

private:
    std::uint32_t keep(std::uint32_t old) {
        std::uint32_t& index = kept_[old];
        if (index == kNoIndex) index = append(part_.vertices[old], part_.normals[old]);
        return index;
    }

    std::uint32_t crossing(std::uint32_t h, std::uint32_t l, float t) {
        const FieldVector vh = part_.vertices[h], nh = part_.normals[h];
        FieldVector normal = nh + (part_.normals[l] - nh) * t;
        const float squared = normal.lengthSquared();
        // Opposite normals can cancel out halfway along an edge; the first corner's normal then
        // stands in, avoiding a division by nearly zero.
        normal = squared > 1e-10f ? normal / std::sqrt(squared) : nh;
        return append(vh + (part_.vertices[l] - vh) * t, normal);
    }

    std::uint32_t append(FieldVector vertex, FieldVector normal) {
        const std::uint32_t index = nextVertexIndex(result_.vertices.size());
        result_.vertices.push_back(vertex);
        result_.normals.push_back(normal);
        return index;
    }

    const FieldPart& part_;
    const std::vector<float>& distances_;
    std::vector<std::uint32_t> kept_;
    FieldPart result_;
};

}  // namespace

FieldPart FieldPart::clipped(FieldVector normal, float offset, std::stop_token stop) const {
    checkFieldShape(*this);
    std::vector<float> distances;
    distances.reserve(vertices.size());
    bool outside = false;
    for (const FieldVector& vertex : vertices) {
        const float d = normal.dot(vertex) - offset;
        outside = outside || d > 0;
        distances.push_back(d);
    }
    if (!outside) return *this;

    PlaneClip clip(*this, distances);
    const std::size_t count = vertices.size();
    for (std::size_t at = 0; at < indices.size(); at += 3) {
        pollFieldStop(at, stop);
        // Indices are checked before add() uses them to read the distances and the vertex table.
        clip.add(checkedFieldIndex(indices[at], count), checkedFieldIndex(indices[at + 1], count),
                 checkedFieldIndex(indices[at + 2], count));
    }
    return clip.finish();
}

}  // namespace varnholt
