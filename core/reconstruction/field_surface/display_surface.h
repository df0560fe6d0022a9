#pragma once
// The connectivity of a finished field mesh, for smoothing and normals. Each vertex has
// the weight 1 / (2 × the triangles that use it), or 1 when none does: on a closed
// surface every neighbour is met twice, once from each triangle on the shared edge, so
// the weighted neighbour sum is the mean of the distinct neighbours. Every function
// throws Cancelled only and gives the same result on any rows runner.
#include <array>
#include <cstdint>
#include <stop_token>
#include <vector>

#include "reconstruction/mri_field_mesh.h"
#include "volume/dicom_reslice.h"

namespace varnholt {

class DisplaySurface {
public:
    /// indices: three per triangle into `count` vertices.
    DisplaySurface(std::vector<std::uint32_t> indices, std::size_t count, const DICOMRowRunner& rows = {});

    const std::vector<float>& weights() const { return weights_; }

    /// Per vertex, the weighted sum of the other two corners of each of its triangles.
    std::vector<MeshVector> means(const std::vector<MeshVector>& values, std::stop_token stop = {}) const;

    /// Five Taubin rounds (λ 0.5, μ −0.53); each vertex then kept within maxMove of where it
    /// was and within radius of center; triangles whose facing flips get their corners
    /// back, for at most four passes, after which the unsmoothed vertices are returned.
    std::vector<MeshVector> smoothed(const std::vector<MeshVector>& vertices, float maxMove, MeshVector center,
                                     float radius, std::stop_token stop = {}) const;

    /// Area-weighted unit vertex normals; a vertex whose sum is zero takes the normal of
    /// its first triangle; with smooth, each normal leans toward its neighbours' mean.
    std::vector<MeshVector> normals(const std::vector<MeshVector>& vertices, bool smooth,
                                    std::stop_token stop = {}) const;

private:
    /// out[v] = finish(v, the sum of contribution(use) over the uses of v in triangle order).
    template <class Contribution, class Finish>
    void gather(std::stop_token stop, const Contribution& contribution, const Finish& finish,
                std::vector<MeshVector>& out) const;
    /// gather with each use contributing the sum of its triangle's other two corners.
    template <class Finish>
    void neighbourSums(const std::vector<MeshVector>& values, std::stop_token stop, const Finish& finish,
                       std::vector<MeshVector>& out) const;

    std::vector<std::uint32_t> indices_;
    std::vector<float> weights_;
    // The uses of each vertex by triangles, in triangle order: uses first_[v] …
    // first_[v + 1] − 1, each with its triangle and the triangle's other two corners in
    // the order the neighbour sum adds them.
    std::vector<std::uint32_t> first_;
    std::vector<std::uint32_t> useTriangle_;
    std::vector<std::array<std::uint32_t, 2>> useOthers_;
    DICOMRowRunner rows_;
};

}  // namespace varnholt
