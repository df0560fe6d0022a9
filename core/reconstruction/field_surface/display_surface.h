#pragma once
// The connectivity of a finished field mesh, for smoothing and normals. Each vertex has
// the weight 1 / (2 × the triangles that use it), or 1 when none does: on a closed
// surface every neighbour is met twice, once from each triangle on the shared edge, so
// the weighted neighbour sum is the mean of the distinct neighbours. Every function
// throws Cancelled only and gives the same result on any rows runner.
#include <array>
#include <cstdint>
#include <span>
#include <stop_token>
#include <utility>
#include <vector>

#include "reconstruction/mri_field_mesh.h"
#include "support/unwritten_vector.h"
#include "volume/dicom_reslice.h"

namespace varnholt {

class DisplaySurface {
public:
    /// indices: three per triangle into `count` vertices.
    /// smoothing: whether neighbour means will be taken (they then use the uses of each
    /// vertex, collected once); a small surface given normals only sums them triangle by
    /// triangle instead.
    DisplaySurface(std::vector<std::uint32_t> indices, std::size_t count, const DICOMRowRunner& rows = {},
                   bool smoothing = true);

    const std::vector<float>& weights() const { return weights_; }
    /// The indices the surface was made with (three per whole triangle), given back
    /// without a copy; the surface is not used after.
    std::vector<std::uint32_t> releaseIndices() && { return std::move(indices_); }

    /// Per vertex, the weighted sum of the other two corners of each of its triangles.
    std::vector<MeshVector> means(const std::vector<MeshVector>& values, std::stop_token stop = {}) const;

    /// Five Taubin rounds (λ 0.5, μ −0.53); each vertex then kept within maxMove of where it
    /// was and within radius of center; triangles whose facing flips get their corners
    /// back, for at most four passes, after which the unsmoothed vertices are returned.
    std::vector<MeshVector> smoothed(std::span<const MeshVector> vertices, float maxMove, MeshVector center,
                                     float radius, std::stop_token stop = {}) const;

    /// Area-weighted unit vertex normals; a vertex whose sum is zero takes the normal of
    /// its first triangle; with smooth, each normal leans toward its neighbours' mean.
    std::vector<MeshVector> normals(const std::vector<MeshVector>& vertices, bool smooth,
                                    std::stop_token stop = {}) const;

private:
    /// The weights, and the uses of each vertex (first_, useOthers_, useTriangle_), collected
    /// in parts of triangles and of vertices on the row pool.
    void collectUsesInParts();
    /// out[v] = finish(v, the sum over the uses of v in triangle order), each use adding
    /// byCorner(i, at) for the triangle's first index i and the corner's place at in it,
    /// walking the triangles, when byTriangles, else byUse(use) over the uses collected per vertex.
    template <class ByUse, class ByCorner, class Finish>
    void gather(bool byTriangles, std::stop_token stop, const ByUse& byUse, const ByCorner& byCorner,
                const Finish& finish, std::vector<MeshVector>& out) const;
    /// body(begin, end) over consecutive ranges of all vertices: in parts on the rows runner
    /// for a large surface, else on the calling thread.
    template <class Body>
    void byVertices(std::stop_token stop, const Body& body) const;
    /// The same over consecutive ranges of all triangles.
    template <class Body>
    void byTriangles(std::stop_token stop, const Body& body) const;
    /// gather with each corner contributing the sum of its triangle's other two corners.
    template <class Finish>
    void neighbourSums(const std::vector<MeshVector>& values, std::stop_token stop, const Finish& finish,
                       std::vector<MeshVector>& out) const;

    std::vector<std::uint32_t> indices_;
    std::vector<float> weights_;
    bool parallel_ = false;  // whether the steps over vertices and triangles go to the rows runner
    // The uses of each vertex by triangles, in triangle order: uses first_[v] …
    // first_[v + 1] − 1, each with its triangle (only on a large surface) and the
    // triangle's other two corners in the order the neighbour sum adds them. Empty for a
    // small surface that is not smoothed.
    std::vector<std::uint32_t> first_;
    UnwrittenVector<std::uint32_t> useTriangle_;
    UnwrittenVector<std::array<std::uint32_t, 2>> useOthers_;
    DICOMRowRunner rows_;
};

}  // namespace varnholt
