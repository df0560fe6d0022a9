#include "reconstruction/field_surface/display_surface.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "reconstruction/field_surface/mesh_vector_math.h"
#include "reconstruction/field_surface/part_vertex_values.h"
#include "reconstruction/field_surface/row_pool_runner.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"

namespace varnholt {

namespace {

constexpr int kTaubinRounds = 5;
constexpr float kLambda = 0.5f;
constexpr float kMu = -0.53f;
constexpr int kFoldPasses = 4;
constexpr std::size_t kVerticesPerPart = 2048;
constexpr std::size_t kTrianglesPerPart = 4096;
constexpr std::size_t kSerialCheck = 12288;   // indices between stop checks of the serial walks
constexpr std::size_t kFallbackCheck = 8192;  // the same for the walk that fills zero normals
constexpr std::size_t kVertexCheck = 4096;    // vertices between stop checks of the sums by vertex
// Below this many triangle corners the sums and per-vertex steps run on the calling
// thread, as handing them to other threads would cost more than they take. There the
// normals of a surface that is not smoothed are summed triangle by triangle, without
// collecting the uses of each vertex first; a surface that is smoothed collects them
// anyway, so it goes to the rows runner from a smaller size.
constexpr std::size_t kParallelCorners = 3 * 65536;
constexpr std::size_t kParallelSmoothedCorners = 3 * 8192;

using Lanes = float __attribute__((vector_size(16)));

int parts(std::size_t count, std::size_t perPart) { return static_cast<int>((count + perPart - 1) / perPart); }

/// The unit vector by a reciprocal square root; nothing for a zero or non-finite length.
bool unitInPlace(MeshVector& v) {
    const float squared = lengthSquared(v);
    if (!(squared > 0) || !std::isfinite(squared)) return false;
    v = v * (1.0f / std::sqrt(squared));
    return true;
}

}  // namespace

DisplaySurface::DisplaySurface(std::vector<std::uint32_t> indices, std::size_t count, const DICOMRowRunner& rows,
                               bool smoothing)
    : indices_(std::move(indices)), weights_(count, 1.0f), rows_(rows) {
    if (!rows_) rows_ = parallelRows;
    indices_.resize(indices_.size() / 3 * 3);
    parallel_ = indices_.size() >= (smoothing ? kParallelSmoothedCorners : kParallelCorners);
    if (parallel_ && runsOnRowPool(rows)) {
        collectUsesInParts();
        return;
    }
    std::vector<std::uint32_t> used(count, 0);
    for (const std::uint32_t v : indices_) ++used[v];
    for (std::size_t v = 0; v < count; ++v)
        if (used[v] > 0) weights_[v] = 1.0f / static_cast<float>(2 * used[v]);
    if (!smoothing && !parallel_) return;
    first_.assign(count + 1, 0);
    for (std::size_t v = 0; v < count; ++v) first_[v + 1] = first_[v] + used[v];
    std::vector<std::uint32_t> fill(first_.begin(), first_.end() - 1);
    useOthers_.resize(indices_.size());
    // The normals of a small surface are summed triangle by triangle, which takes each
    // vertex's uses in the same order, so only a large one keeps each use's triangle.
    if (parallel_) useTriangle_.resize(indices_.size());
    for (std::size_t corner = 0; corner < indices_.size(); corner += 3) {
        const std::uint32_t a = indices_[corner], b = indices_[corner + 1], c = indices_[corner + 2];
        const std::uint32_t useA = fill[a]++, useB = fill[b]++, useC = fill[c]++;
        if (parallel_)
            useTriangle_[useA] = useTriangle_[useB] = useTriangle_[useC] = static_cast<std::uint32_t>(corner / 3);
        useOthers_[useA] = {b, c};
        useOthers_[useB] = {c, a};
        useOthers_[useC] = {a, b};
    }
}

void DisplaySurface::collectUsesInParts() {
    // Each part of triangles counts the uses of the vertices it uses (in the range of
    // those); per vertex, the counts of the parts in order then become the first place of
    // each part's uses, and each part puts its uses there in corner order. That is the
    // order the walk over the triangles gives them.
    const std::size_t count = weights_.size();
    // Per part, the count of its uses of each vertex it uses, then the place of its next one.
    std::vector<PartVertexValues> partUses(static_cast<std::size_t>(parts(indices_.size() / 3, kTrianglesPerPart)));
    byTriangles({}, [&](std::size_t begin, std::size_t end) {
        PartVertexValues& part = partUses[begin / kTrianglesPerPart];
        const std::span corners = std::span(indices_).subspan(3 * begin, 3 * (end - begin));
        part.span(corners, 0);
        for (const std::uint32_t v : corners) ++part[v];
    });
    first_.assign(count + 1, 0);
    byVertices({}, [&](std::size_t begin, std::size_t end) {
        for (std::size_t v = begin; v < end; ++v) {
            std::uint32_t used = 0;
            for (const PartVertexValues& part : partUses)
                if (part.has(v)) used += part[v];
            first_[v + 1] = used;
            if (used > 0) weights_[v] = 1.0f / static_cast<float>(2 * used);
        }
    });
    for (std::size_t v = 0; v < count; ++v) first_[v + 1] += first_[v];
    byVertices({}, [&](std::size_t begin, std::size_t end) {
        for (std::size_t v = begin; v < end; ++v) {
            std::uint32_t place = first_[v];
            for (PartVertexValues& part : partUses)
                if (part.has(v)) place += std::exchange(part[v], place);
        }
    });
    useTriangle_.resize(indices_.size());
    useOthers_.resize(indices_.size());
    byTriangles({}, [&](std::size_t begin, std::size_t end) {
        PartVertexValues& part = partUses[begin / kTrianglesPerPart];
        for (std::size_t corner = 3 * begin; corner < 3 * end; corner += 3) {
            const std::uint32_t a = indices_[corner], b = indices_[corner + 1], c = indices_[corner + 2];
            const std::uint32_t useA = part[a]++, useB = part[b]++, useC = part[c]++;
            useTriangle_[useA] = useTriangle_[useB] = useTriangle_[useC] = static_cast<std::uint32_t>(corner / 3);
            useOthers_[useA] = {b, c};
            useOthers_[useB] = {c, a};
            useOthers_[useC] = {a, b};
        }
    });
}

template <class ByUse, class ByCorner, class Finish>
void DisplaySurface::gather(bool byTriangles, std::stop_token stop, const ByUse& byUse, const ByCorner& byCorner,
                            const Finish& finish, std::vector<MeshVector>& out) const {
    const std::size_t count = weights_.size();
    if (byTriangles) {
        // Triangle by triangle: each vertex's sum takes its uses in triangle order.
        out.assign(count, MeshVector{});
        for (std::size_t i = 0; i < indices_.size(); i += 3) {
            if (i % kSerialCheck == 0) throwIfStopped(stop);
            out[indices_[i]] += byCorner(i, 0);
            out[indices_[i + 1]] += byCorner(i, 1);
            out[indices_[i + 2]] += byCorner(i, 2);
        }
        for (std::size_t v = 0; v < count; ++v) out[v] = finish(v, out[v]);
        return;
    }
    out.resize(count);
    byVertices(stop, [&](std::size_t begin, std::size_t end) {
        for (std::size_t v = begin; v < end; ++v) {
            MeshVector sum;
            for (std::uint32_t use = first_[v]; use < first_[v + 1]; ++use) sum += byUse(use);
            out[v] = finish(v, sum);
        }
    });
}

template <class Body>
void DisplaySurface::byVertices(std::stop_token stop, const Body& body) const {
    const std::size_t count = weights_.size();
    if (!parallel_) {
        for (std::size_t begin = 0; begin < count; begin += kVertexCheck) {
            throwIfStopped(stop);
            body(begin, std::min(count, begin + kVertexCheck));
        }
        return;
    }
    rows_(parts(count, kVerticesPerPart), stop, [&](int part) {
        const std::size_t begin = static_cast<std::size_t>(part) * kVerticesPerPart;
        body(begin, std::min(count, begin + kVerticesPerPart));
    });
}

template <class Body>
void DisplaySurface::byTriangles(std::stop_token stop, const Body& body) const {
    const std::size_t triangles = indices_.size() / 3;
    if (!parallel_) {
        for (std::size_t begin = 0; begin < triangles; begin += kSerialCheck / 3) {
            throwIfStopped(stop);
            body(begin, std::min(triangles, begin + kSerialCheck / 3));
        }
        return;
    }
    rows_(parts(triangles, kTrianglesPerPart), stop, [&](int part) {
        const std::size_t begin = static_cast<std::size_t>(part) * kTrianglesPerPart;
        body(begin, std::min(triangles, begin + kTrianglesPerPart));
    });
}

template <class Finish>
void DisplaySurface::neighbourSums(const std::vector<MeshVector>& values, std::stop_token stop, const Finish& finish,
                                   std::vector<MeshVector>& out) const {
    // Corner a adds b + c, corner b adds c + a, corner c adds a + b.
    gather(
        first_.empty(), stop,
        [&](std::uint32_t use) {
            const std::array<std::uint32_t, 2>& others = useOthers_[use];
            return values[others[0]] + values[others[1]];
        },
        [&](std::size_t triangle, std::size_t at) {
            return values[indices_[triangle + (at + 1) % 3]] + values[indices_[triangle + (at + 2) % 3]];
        },
        finish, out);
}

std::vector<MeshVector> DisplaySurface::means(const std::vector<MeshVector>& values, std::stop_token stop) const {
    std::vector<MeshVector> out;
    neighbourSums(
        values, stop, [&](std::size_t v, MeshVector sum) { return sum * weights_[v]; }, out);
    return out;
}

std::vector<MeshVector> DisplaySurface::smoothed(std::span<const MeshVector> vertices, float maxMove,
                                                 MeshVector center, float radius, std::stop_token stop) const {
    const auto limit = [&](std::vector<MeshVector>& q, std::size_t v) {
        const MeshVector d = q[v] - vertices[v];
        const float moved = length(d);
        if (moved > maxMove) q[v] = vertices[v] + d * (maxMove / moved);
        const MeshVector e = q[v] - center;
        const float distance = length(e);
        if (distance > radius) q[v] = center + e * (radius / distance);
    };
    std::vector<MeshVector> q;
    if (first_.empty()) {
        q.assign(vertices.begin(), vertices.end());
        std::vector<MeshVector> next;
        for (int step = 0; step < 2 * kTaubinRounds; ++step) {
            const float factor = step % 2 == 0 ? kLambda : kMu;
            // Each vertex moves by factor × (its neighbours' mean − itself).
            neighbourSums(
                q, stop,
                [&](std::size_t v, MeshVector sum) {
                    const MeshVector m = sum * weights_[v];
                    return q[v] + (m - q[v]) * factor;
                },
                next);
            q.swap(next);
        }
        byVertices(stop, [&](std::size_t begin, std::size_t end) {
            for (std::size_t v = begin; v < end; ++v) limit(q, v);
        });
    } else {
        // The same steps on x, y, z in the lanes of one register (the fourth lane unused):
        // the first takes the vertices as they are, the last gives them back limited.
        const auto lanes = [](const MeshVector& p) { return Lanes{p.x, p.y, p.z, 0}; };
        UnwrittenVector<Lanes> at(vertices.size()), next(vertices.size());
        q.resize(vertices.size());
        const auto move = [&](std::size_t v, Lanes sum, Lanes self, float factor) {
            const Lanes m = sum * weights_[v];
            return self + (m - self) * factor;
        };
        byVertices(stop, [&](std::size_t begin, std::size_t end) {
            for (std::size_t v = begin; v < end; ++v) {
                Lanes sum{};
                for (std::uint32_t use = first_[v]; use < first_[v + 1]; ++use)
                    sum += lanes(vertices[useOthers_[use][0]]) + lanes(vertices[useOthers_[use][1]]);
                at[v] = move(v, sum, lanes(vertices[v]), kLambda);
            }
        });
        for (int step = 1; step < 2 * kTaubinRounds; ++step) {
            const float factor = step % 2 == 0 ? kLambda : kMu;
            const bool last = step + 1 == 2 * kTaubinRounds;
            byVertices(stop, [&](std::size_t begin, std::size_t end) {
                for (std::size_t v = begin; v < end; ++v) {
                    Lanes sum{};
                    for (std::uint32_t use = first_[v]; use < first_[v + 1]; ++use)
                        sum += at[useOthers_[use][0]] + at[useOthers_[use][1]];
                    const Lanes moved = move(v, sum, at[v], factor);
                    if (!last) {
                        next[v] = moved;
                        continue;
                    }
                    q[v] = {moved[0], moved[1], moved[2]};
                    limit(q, v);
                }
            });
            at.swap(next);
        }
    }
    const std::span<const MeshVector> o = vertices;
    const auto folded = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const MeshVector u = cross(o[b] - o[a], o[c] - o[a]);
        const MeshVector w = cross(q[b] - q[a], q[c] - q[a]);
        return dot(u, w) <= 0;
    };
    // Mostly no triangle folds: that is looked for first without changing anything, and
    // only a surface with folds is walked in order, restoring corners as it goes.
    std::atomic<bool> anyFolded{false};
    byTriangles(stop, [&](std::size_t begin, std::size_t end) {
        for (std::size_t t = begin; t < end && !anyFolded.load(std::memory_order_relaxed); ++t)
            if (folded(indices_[3 * t], indices_[3 * t + 1], indices_[3 * t + 2])) anyFolded = true;
    });
    if (!anyFolded) return q;
    for (int pass = 0; pass < kFoldPasses; ++pass) {
        bool restored = false;
        for (std::size_t i = 0; i < indices_.size(); i += 3) {
            if (i % kSerialCheck == 0) throwIfStopped(stop);
            const std::uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
            if (folded(a, b, c)) {
                q[a] = o[a];
                q[b] = o[b];
                q[c] = o[c];
                restored = true;
            }
        }
        if (!restored) return q;
    }
    return {vertices.begin(), vertices.end()};
}

std::vector<MeshVector> DisplaySurface::normals(const std::vector<MeshVector>& vertices, bool smooth,
                                                std::stop_token stop) const {
    const std::size_t triangles = indices_.size() / 3;
    UnwrittenVector<MeshVector> faces(triangles);
    const auto face = [&](std::size_t begin, std::size_t end) {
        for (std::size_t t = begin; t < end; ++t) {
            const MeshVector& a = vertices[indices_[3 * t]];
            faces[t] = cross(vertices[indices_[3 * t + 1]] - a, vertices[indices_[3 * t + 2]] - a);
        }
    };
    byTriangles(stop, face);
    // Each sum is made a unit vector as soon as it is complete; a zero one is marked.
    std::atomic<bool> zero{false};
    std::vector<MeshVector> normals;
    gather(
        useTriangle_.empty(), stop, [&](std::uint32_t use) { return faces[useTriangle_[use]]; },
        [&](std::size_t triangle, std::size_t) { return faces[triangle / 3]; },
        [&](std::size_t, MeshVector n) {
            const float squared = lengthSquared(n);
            if (squared > 0) {
                const float size = std::sqrt(squared);
                return MeshVector{n.x / size, n.y / size, n.z / size};
            }
            zero.store(true, std::memory_order_relaxed);
            return MeshVector{};
        },
        normals);
    if (zero) {
        constexpr MeshVector kZero{};
        for (std::size_t i = 0; i < indices_.size(); i += 3) {
            if (i % kFallbackCheck == 0) throwIfStopped(stop);
            const std::uint32_t* abc = &indices_[i];
            if (!(normals[abc[0]] == kZero || normals[abc[1]] == kZero || normals[abc[2]] == kZero)) continue;
            MeshVector own = faces[i / 3];
            if (!unitInPlace(own)) continue;
            for (int corner = 0; corner < 3; ++corner)
                if (normals[abc[corner]] == kZero) normals[abc[corner]] = own;
        }
    }
    if (!smooth) return normals;
    // Each normal leans toward its neighbours' mean as the mean is taken.
    std::vector<MeshVector> leaned;
    neighbourSums(
        normals, stop,
        [&](std::size_t v, MeshVector sum) {
            const MeshVector m = sum * weights_[v];
            if (!(dot(normals[v], m) > 0)) return normals[v];
            MeshVector toward = normals[v] + m;
            return unitInPlace(toward) ? toward : normals[v];
        },
        leaned);
    return leaned;
}

}  // namespace varnholt
