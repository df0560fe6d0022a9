#include <algorithm>
#include <cmath>

#include "field/field_part.h"
#include "field/field_part_rules.h"

namespace varnholt {

namespace {

/// The midpoint vertex of each edge, found through the edges of its smaller end: a slot
/// per edge end in the order of the vertices, so that neighbouring triangles look in
/// neighbouring memory.
class EdgeMidpoints {
public:
    /// `part` has passed its check.
    explicit EdgeMidpoints(const FieldPart& part)
        : first_(part.vertices.size() + 1, 0), used_(part.vertices.size(), 0) {
        const std::vector<std::uint32_t>& indices = part.indices;
        for (std::size_t at = 0; at < indices.size(); at += 3)
            for (std::size_t corner = 0; corner < 3; ++corner)
                ++first_[std::min(indices[at + corner], indices[at + (corner + 1) % 3]) + std::size_t{1}];
        for (std::size_t vertex = 0; vertex < used_.size(); ++vertex) first_[vertex + 1] += first_[vertex];
        ends_.resize(indices.size());
        midpoints_.resize(indices.size());
    }

    /// The midpoint of the edge (i, j); `next` recorded as it when the edge has none yet.
    std::uint32_t findOrInsert(std::uint32_t i, std::uint32_t j, std::uint32_t next) {
        const std::uint32_t low = std::min(i, j), high = std::max(i, j);
        const std::size_t begin = first_[low], end = begin + used_[low];
        for (std::size_t slot = begin; slot < end; ++slot)
            if (ends_[slot] == high) return midpoints_[slot];
        ends_[end] = high;
        midpoints_[end] = next;
        ++used_[low];
        return next;
    }

private:
    std::vector<std::size_t> first_;
    std::vector<std::uint32_t> used_, ends_, midpoints_;
};

/// One subdivision step: a curved midpoint per edge, shared by the triangles of that edge,
/// with its flat midpoint kept for the triangles that the curve would turn over.
class MuscleRefinement {
public:
    /// `part` has passed its check.
    explicit MuscleRefinement(const FieldPart& part)
        : old_(part), vertices_(part.vertices), normals_(part.normals), edges_(part) {
        // A closed surface has one and a half edges per triangle, an open one a few more.
        const std::size_t edges = part.indices.size() / 2;
        vertices_.reserve(part.vertices.size() + edges);
        normals_.reserve(part.vertices.size() + edges);
        flat_.reserve(edges);
        indices_.reserve(part.indices.size() * 4);
    }

    void split(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const std::uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
        indices_.insert(indices_.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
    }

    /// Moves the new corners of every new triangle that faces against its old triangle
    /// back to their flat midpoints, in triangle and corner order.
    void flatten(const std::stop_token& stop) {
        const std::size_t oldCount = old_.vertices.size();
        for (std::size_t at = 0; at < indices_.size(); at += 3) {
            pollFieldStop(at, stop);
            const std::size_t first = at / 12 * 3;
            const FieldVector p0 = old_.vertices[old_.indices[first]];
            const FieldVector before =
                (old_.vertices[old_.indices[first + 1]] - p0).cross(old_.vertices[old_.indices[first + 2]] - p0);
            const FieldVector a = vertices_[indices_[at]];
            const FieldVector after = (vertices_[indices_[at + 1]] - a).cross(vertices_[indices_[at + 2]] - a);
            if (before.dot(after) > 0) continue;
            for (std::size_t corner = at; corner < at + 3; ++corner)
                if (indices_[corner] >= oldCount) vertices_[indices_[corner]] = flat_[indices_[corner] - oldCount];
        }
    }

    void finish(FieldPart& part) {
        part.vertices = std::move(vertices_);
        part.normals = std::move(normals_);
        part.indices = std::move(indices_);
    }

private:
    std::uint32_t midpoint(std::uint32_t i, std::uint32_t j) {
        const std::uint32_t next = nextVertexIndex(vertices_.size());
        const std::uint32_t index = edges_.findOrInsert(i, j, next);
        if (index != next) return index;

        const FieldVector p1 = old_.vertices[i], p2 = old_.vertices[j];
        const FieldVector n1 = old_.normals[i], n2 = old_.normals[j];
        const FieldVector e = p2 - p1;
        const FieldVector flat = (p1 + p2) / 2;
        // The midpoint of the cubic edge through both ends with their normals, bounded to
        // 0.06 of the edge and 0.4 mm; none where the normals turn away from each other.
        const FieldVector curve = (n2 * e.dot(n2) - n1 * e.dot(n1)) / 8;
        const float weight = n1.dot(n2) <= 0
                                 ? 0.0f
                                 : std::min(std::min(0.06f * e.length(), 0.4f) / std::max(curve.length(), 1e-8f), 1.0f);
        const FieldVector sum = n1 + n2;
        const float squared = sum.lengthSquared();
        flat_.push_back(flat);
        vertices_.push_back(flat + curve * weight);
        normals_.push_back(squared > 1e-8f ? sum / std::sqrt(squared) : n1);
        return index;
    }

    const FieldPart& old_;
    std::vector<FieldVector> vertices_, normals_, flat_;
    std::vector<std::uint32_t> indices_;
    EdgeMidpoints edges_;
};

}  // namespace

void FieldPart::refineMuscle(std::stop_token stop) {
    check();
    MuscleRefinement refinement(*this);
    for (std::size_t at = 0; at < indices.size(); at += 3) {
        pollFieldStop(at, stop);
        refinement.split(indices[at], indices[at + 1], indices[at + 2]);
    }
    refinement.flatten(stop);
    refinement.finish(*this);
}

}  // namespace varnholt
