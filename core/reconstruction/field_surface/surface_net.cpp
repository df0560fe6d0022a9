#include "reconstruction/field_surface/surface_net.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "reconstruction/field_surface/field_layer_sampler.h"
#include "reconstruction/field_surface/field_mesh_finish.h"
#include "reconstruction/field_surface/mesh_vector_math.h"
#include "reconstruction/field_surface/populated_vector.h"
#include "reconstruction/field_surface/row_pool_runner.h"
#include "support/cancelled.h"
#include "support/parallel_rows.h"
#include "support/unwritten_vector.h"

namespace varnholt {

namespace {

// A slab walks a run of cell layers with its own two sample layers, and samples the layer
// before its first once more. On the row pool short slabs keep every thread busy to the
// end, also when some of them start late; another runner walks longer runs.
constexpr int kPoolLayersPerPart = 4;
constexpr int kLayersPerPart = 32;
constexpr double kMaskMargin = 0.01;  // mask vertices keep this part of an edge away from its ends
// The 12 cube edges as corner pairs, in the order their crossings are summed.
constexpr std::array<std::array<int, 2>, 12> kEdges{
    {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};

/// Per cube index (bit c: corner c inside), the cube edges with one end inside: bit e for
/// kEdges[e].
constexpr std::array<std::uint16_t, 256> kCrossedEdges = [] {
    std::array<std::uint16_t, 256> crossed{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (size_t e = 0; e < kEdges.size(); ++e)
            if (((bits >> kEdges[e][0]) & 1) != ((bits >> kEdges[e][1]) & 1))
                crossed[bits] = static_cast<std::uint16_t>(crossed[bits] | 1u << e);
    return crossed;
}();

/// SurfaceNet::intersection with the corners' sides given as a cube index.
std::optional<std::array<double, 3>> cellVertex(const std::array<float, 8>& values, unsigned bits, double level,
                                                double margin) {
    for (const float value : values)
        if (!std::isfinite(value)) return std::nullopt;
    std::array<double, 3> sum{0, 0, 0};
    int count = 0;
    // The crossed edges in kEdges order; the others add nothing to the sums.
    for (unsigned crossed = kCrossedEdges[bits]; crossed != 0; crossed &= crossed - 1) {
        const auto& [a, b] = kEdges[static_cast<size_t>(std::countr_zero(crossed))];
        const double va = values[static_cast<size_t>(a)], vb = values[static_cast<size_t>(b)];
        double t = (level - va) / (vb - va);
        t = std::max(t, margin);
        t = std::min(t, 1 - margin);
        for (size_t axis = 0; axis < 3; ++axis) {
            const double from = SurfaceNet::kCorners[static_cast<size_t>(a)][axis];
            const double to = SurfaceNet::kCorners[static_cast<size_t>(b)][axis];
            sum[axis] += from + (to - from) * t;
        }
        ++count;
    }
    if (count == 0) return std::nullopt;
    return std::array<double, 3>{sum[0] / count, sum[1] / count, sum[2] / count};
}

// What a cell vertex knows of the three grid edges that leave its base corner.
enum : std::uint8_t { kCrossX = 1, kCrossY = 2, kCrossZ = 4, kFlip = 8 };

/// A vertex of one cell of a cell layer, made before its id is known.
struct CellVertex {
    int column = 0;
    int row = 0;
    MeshVector position;
    std::uint8_t edges = 0;
};

constexpr std::uint8_t kAllInside = 0x55;  // a column code with its four corners inside
constexpr std::uint64_t kEightAllInside = 0x5555555555555555;

/// inside[i] = 1 where values[i] >= threshold, else 0.
void markInside(const float* __restrict values, std::uint8_t* __restrict inside, size_t count, float threshold) {
    for (size_t i = 0; i < count; ++i) inside[i] = values[i] >= threshold ? 1 : 0;
}

/// Per grid column of rows r0 and r1 = r0 + columns, the cube-index bits of its four
/// points (corners 0, 2, 4, 6 of the cell to its right).
void columnCodes(const std::uint8_t* __restrict previous, const std::uint8_t* __restrict current, size_t r0,
                 size_t columns, std::uint8_t* __restrict codes) {
    const size_t r1 = r0 + columns;
    for (size_t i = 0; i < columns; ++i)
        codes[i] = static_cast<std::uint8_t>(previous[r0 + i] | previous[r1 + i] << 2 | current[r0 + i] << 4 |
                                             current[r1 + i] << 6);
}

/// The vertices of the cells between two sampled grid layers (cell layer k), in order.
/// codes: scratch of at least columns + 8 bytes.
void layerVertices(const FieldSource& source, const FieldGrid& grid, int k, const float* previous,
                   const std::uint8_t* previousInside, const float* current, const std::uint8_t* currentInside,
                   double margin, std::uint8_t* codes, std::vector<CellVertex>& out) {
    const int columns = grid.x.count();
    const int rows = grid.y.count();
    for (int j = 0; j + 1 < rows; ++j) {
        const size_t r0 = static_cast<size_t>(j) * static_cast<size_t>(columns);
        const size_t r1 = r0 + static_cast<size_t>(columns);
        // A cell's cube index is its left column's code | its right column's code << 1.
        columnCodes(previousInside, currentInside, r0, static_cast<size_t>(columns), codes);
        std::memset(codes + columns, codes[columns - 1], 8);
        int i = 0;
        while (i + 1 < columns) {
            // Eight cells at a time with all corners on one side.
            std::uint64_t eight;
            std::memcpy(&eight, codes + i, sizeof eight);
            if ((eight == 0 && codes[i + 8] == 0) || (eight == kEightAllInside && codes[i + 8] == kAllInside)) {
                i += 8;
                continue;
            }
            const unsigned bits = codes[i] | codes[i + 1] << 1;
            if (bits == 0 || bits == 0xff) {
                ++i;
                continue;
            }
            const size_t a = r0 + static_cast<size_t>(i), b = r1 + static_cast<size_t>(i);
            const std::array<float, 8> corners{previous[a], previous[a + 1], previous[b], previous[b + 1],
                                               current[a],  current[a + 1],  current[b],  current[b + 1]};
            const std::optional<std::array<double, 3>> p = cellVertex(corners, bits, source.level, margin);
            if (p) {
                const DICOMVector q =
                    grid.start + grid.dx * (i + (*p)[0]) + grid.dy * (j + (*p)[1]) + grid.dz * ((k - 1) + (*p)[2]);
                if (!(q.dot(q) > grid.radiusSquared)) {
                    const bool base = bits & 1;
                    std::uint8_t edges = 0;
                    if (base != static_cast<bool>(bits & 2)) edges |= kCrossX;
                    if (base != static_cast<bool>(bits & 4)) edges |= kCrossY;
                    if (base != static_cast<bool>(bits & 16)) edges |= kCrossZ;
                    if (base != grid.reflected) edges |= kFlip;
                    out.push_back({i, j, meshVector(grid.center + q), edges});
                }
            }
            ++i;
        }
    }
}

/// Per grid row j of grid layer k (at k · rows + j), the grid columns that may be corners
/// of a cell with a vertex inside the sphere. Every point of a cell lies within the sum of
/// the three grid steps of each of its corners, so a sample farther than that beyond the
/// radius belongs only to cells whose vertices are all dropped, and its value changes
/// nothing; a column more on each side covers rounding. The layers are measured on the
/// rows runner.
std::vector<FieldColumns> sphereColumns(const FieldGrid& grid, std::stop_token stop, const DICOMRowRunner& rows) {
    const int columns = grid.x.count(), gridRows = grid.y.count(), layers = grid.z.count();
    const double reach = std::sqrt(grid.radiusSquared) + grid.dx.length() + grid.dy.length() + grid.dz.length();
    const double a = grid.dx.dot(grid.dx);
    std::vector<FieldColumns> runs(static_cast<size_t>(layers) * static_cast<size_t>(gridRows));
    rows(layers, stop, [&](int k) {
        for (int j = 0; j < gridRows; ++j) {
            // |p + i·dx|² <= reach² for the row's first point p: a·i² + 2b·i + c <= 0.
            const DICOMVector p = grid.start + grid.dy * j + grid.dz * k;
            const double b = p.dot(grid.dx), c = p.dot(p) - reach * reach;
            const double d = b * b - a * c;
            FieldColumns& run = runs[static_cast<size_t>(k) * static_cast<size_t>(gridRows) + static_cast<size_t>(j)];
            if (!(d >= 0) || !(a > 0)) {
                // Nothing inside, or no step along the row to measure by: every column when unsure.
                if (!(a > 0) || !std::isfinite(d)) run = {0, columns};
                continue;
            }
            const double low = std::floor((-b - std::sqrt(d)) / a) - 1, high = std::ceil((-b + std::sqrt(d)) / a) + 2;
            run.begin = static_cast<int>(std::clamp(low, 0.0, static_cast<double>(columns)));
            run.end = static_cast<int>(std::clamp(high, 0.0, static_cast<double>(columns)));
        }
    });
    return runs;
}

/// Per slice of fieldSlices and grid row (at place · rows + j), the columns that any layer
/// taking the slice needs by sphereColumns.
std::vector<FieldColumns> neededSliceColumns(const FieldGrid& grid, std::stop_token stop, const DICOMRowRunner& rows) {
    const int columns = grid.x.count(), gridRows = grid.y.count(), layers = grid.z.count();
    const std::vector<std::ptrdiff_t> slices = fieldSlices(grid);
    const std::vector<FieldColumns> layerColumns = sphereColumns(grid, stop, rows);
    std::vector<FieldColumns> sliceColumns(slices.size() * static_cast<size_t>(gridRows), FieldColumns{columns, 0});
    for (int k = 0; k < layers; ++k) {
        const FieldAxis::Tick& tz = grid.z.ticks[static_cast<size_t>(k)];
        for (const std::ptrdiff_t slice : {tz.index, tz.next}) {
            if (slice != tz.index && tz.weight == 0) continue;
            const size_t place = fieldSlicePlace(slices, slice);
            for (int j = 0; j < gridRows; ++j) {
                const FieldColumns& need =
                    layerColumns[static_cast<size_t>(k) * static_cast<size_t>(gridRows) + static_cast<size_t>(j)];
                if (need.begin >= need.end) continue;
                FieldColumns& run = sliceColumns[place * static_cast<size_t>(gridRows) + static_cast<size_t>(j)];
                run = {std::min(run.begin, need.begin), std::max(run.end, need.end)};
            }
        }
    }
    return sliceColumns;
}

/// The positions of the vertices of cell layers k − 1 and k, by id: those of layer k from
/// its first id on, the others those of layer k − 1.
class TwoLayerPositions {
public:
    TwoLayerPositions(const std::vector<CellVertex>& before, std::int32_t beforeBase, const std::vector<CellVertex>& now,
                      std::int32_t nowBase)
        : before_(before.data()), now_(now.data()), beforeBase_(static_cast<std::uint32_t>(beforeBase)),
          nowBase_(static_cast<std::uint32_t>(nowBase)) {}

    const MeshVector& operator[](std::uint32_t id) const {
        return id >= nowBase_ ? now_[id - nowBase_].position : before_[id - beforeBase_].position;
    }

private:
    const CellVertex* before_;
    const CellVertex* now_;
    std::uint32_t beforeBase_, nowBase_;
};

/// Appends the triangles of the quads around the crossed edges of one cell layer.
class QuadWriter {
public:
    QuadWriter(const TwoLayerPositions& vertices, std::vector<std::uint32_t>& out) : vertices_(vertices), out_(out) {}

    void quad(std::int32_t q0, std::int32_t q1, std::int32_t q2, std::int32_t q3) {
        const auto a = static_cast<std::uint32_t>(q0), b = static_cast<std::uint32_t>(q1),
                   c = static_cast<std::uint32_t>(q2), d = static_cast<std::uint32_t>(q3);
        const MeshVector &pa = vertices_[a], &pb = vertices_[b], &pc = vertices_[c], &pd = vertices_[d];
        if (lengthSquared(pb - pd) < lengthSquared(pa - pc)) {
            triangle(a, b, d, pa, pb, pd);
            triangle(b, c, d, pb, pc, pd);
        } else {
            triangle(a, b, c, pa, pb, pc);
            triangle(a, c, d, pa, pc, pd);
        }
    }

private:
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const MeshVector& pa, const MeshVector& pb,
                  const MeshVector& pc) {
        const float area = lengthSquared(cross(pb - pa, pc - pa));
        if (!(area > 0) || !std::isfinite(area)) return;
        out_.insert(out_.end(), {a, b, c});
    }

    const TwoLayerPositions& vertices_;
    std::vector<std::uint32_t>& out_;
};

}  // namespace

std::optional<std::array<double, 3>> SurfaceNet::intersection(const std::array<float, 8>& values, double level,
                                                              double margin) {
    unsigned bits = 0;
    for (size_t c = 0; c < values.size(); ++c)
        if (level <= static_cast<double>(values[c])) bits |= 1u << c;
    return cellVertex(values, bits, level, margin);
}

std::optional<MRIFieldMesh> SurfaceNet::extract(const FieldSource& source, const FieldGrid& grid, int limit,
                                                std::stop_token stop, const DICOMRowRunner& rowsArgument, int slabs) {
    const DICOMRowRunner rows = rowsOrPool(rowsArgument);
    const int columns = grid.x.count(), gridRows = grid.y.count(), layers = grid.z.count();
    const bool masked = source.mask != nullptr;
    const double margin = masked ? kMaskMargin : 0;
    const std::size_t cap = 3 * static_cast<std::size_t>(limit);  // vertices, and triangle indices
    const float threshold = source.threshold();
    if (layers < 2 || columns < 2 || gridRows < 2) {
        throwIfStopped(stop);
        return finishFieldMesh(grid, std::vector<MeshVector>{}, {}, masked, stop, rows);
    }
    const int cellLayers = layers - 1;
    if (slabs <= 0) {
        const int perPart = runsOnRowPool(rows) ? kPoolLayersPerPart : kLayersPerPart;
        slabs = (cellLayers + perPart - 1) / perPart;
    }
    const int parts = std::min(slabs, cellLayers);
    // Slab p: cell layers firstLayer(p) … endLayer(p) − 1, as even as the count allows.
    const auto firstLayer = [&](int part) {
        return 1 + static_cast<int>(static_cast<long long>(part) * cellLayers / parts);
    };
    const auto endLayer = [&](int part) { return firstLayer(part + 1); };
    const size_t layerSize = static_cast<size_t>(columns) * static_cast<size_t>(gridRows);
    const size_t cellLayerSize = static_cast<size_t>(columns - 1) * static_cast<size_t>(gridRows - 1);

    const std::vector<FieldColumns> sliceColumns = neededSliceColumns(grid, stop, rows);

    // Cell vertices, cell layer by cell layer (index k: the cells between grid layers k − 1
    // and k). The slabs blend their own layers, so each computes what the serial walk would.
    std::vector<std::vector<CellVertex>> cells(static_cast<size_t>(layers));
    std::atomic<std::size_t> made{0};
    std::atomic<bool> over{false};
    rows(parts, stop, [&](int part) {
        std::vector<float> values[2] = {std::vector<float>(layerSize), std::vector<float>(layerSize)};
        std::vector<std::uint8_t> inside[2] = {std::vector<std::uint8_t>(layerSize),
                                               std::vector<std::uint8_t>(layerSize)};
        std::optional<FieldLayerSampler<FieldMaskValues>> maskSampler;
        std::optional<FieldLayerSampler<FieldVolumeValues>> volumeSampler;
        if (masked)
            maskSampler.emplace(grid, FieldMaskValues{source.mask->data(), source.lookup.data()});
        else
            volumeSampler.emplace(grid, FieldVolumeValues{source.volume->values->data()});
        std::vector<std::uint8_t> codes(static_cast<size_t>(columns) + 8);
        const auto sample = [&](int k) {
            float* v = values[k & 1].data();
            if (masked)
                maskSampler->layer(k, v, sliceColumns.data());
            else
                volumeSampler->layer(k, v, sliceColumns.data());
            markInside(v, inside[k & 1].data(), layerSize, threshold);
        };
        const int first = firstLayer(part);
        throwIfStopped(stop);
        sample(first - 1);
        for (int k = first; k < endLayer(part); ++k) {
            throwIfStopped(stop);
            if (over.load(std::memory_order_relaxed)) return;
            sample(k);
            std::vector<CellVertex>& out = cells[static_cast<size_t>(k)];
            layerVertices(source, grid, k, values[(k - 1) & 1].data(), inside[(k - 1) & 1].data(), values[k & 1].data(),
                          inside[k & 1].data(), margin, codes.data(), out);
            if (made.fetch_add(out.size(), std::memory_order_relaxed) + out.size() > cap) over = true;
        }
    });
    if (over) return std::nullopt;

    // Ids in the serial order (one at most per cell, so they fit 32 bits), then by parts the
    // quads of every cell layer, each part putting its own layers' vertices in that order.
    std::vector<std::int32_t> base(static_cast<size_t>(layers), 0);
    std::size_t vertexCount = 0;
    for (int k = 1; k < layers; ++k) {
        base[static_cast<size_t>(k)] = static_cast<std::int32_t>(vertexCount);
        vertexCount += cells[static_cast<size_t>(k)].size();
    }
    UnwrittenVector<MeshVector> vertices(vertexCount);  // each part writes its own layers' vertices
    std::vector<std::vector<std::uint32_t>> triangles(static_cast<size_t>(layers));
    std::atomic<std::size_t> emitted{0};
    rows(parts, stop, [&](int part) {
        // The ids of two cell layers; a slot is cleared only where its last layer had ids.
        std::vector<std::int32_t> ids[2] = {std::vector<std::int32_t>(cellLayerSize, -1),
                                            std::vector<std::int32_t>(cellLayerSize, -1)};
        int held[2] = {-1, -1};  // the cell layer each slot holds
        const auto slot = [&](const CellVertex& cell) {
            return static_cast<size_t>(cell.row) * static_cast<size_t>(columns - 1) + static_cast<size_t>(cell.column);
        };
        const auto number = [&](int k) {
            std::vector<std::int32_t>& layer = ids[k & 1];
            if (held[k & 1] >= 0)
                for (const CellVertex& cell : cells[static_cast<size_t>(held[k & 1])]) layer[slot(cell)] = -1;
            held[k & 1] = k;
            std::int32_t id = base[static_cast<size_t>(k)];
            for (const CellVertex& cell : cells[static_cast<size_t>(k)]) layer[slot(cell)] = id++;
        };
        const int first = firstLayer(part);
        if (first >= 2) number(first - 1);
        for (int k = first; k < endLayer(part); ++k) {
            throwIfStopped(stop);
            if (over.load(std::memory_order_relaxed)) return;
            number(k);
            const std::vector<std::int32_t>& now = ids[k & 1];
            const std::vector<std::int32_t>& before = ids[(k - 1) & 1];
            const auto at = [&](const std::vector<std::int32_t>& layer, int i, int j) {
                return layer[static_cast<size_t>(j) * static_cast<size_t>(columns - 1) + static_cast<size_t>(i)];
            };
            const std::vector<CellVertex>& layer = cells[static_cast<size_t>(k)];
            MeshVector* to = vertices.data() + base[static_cast<size_t>(k)];
            for (const CellVertex& cell : layer) *to++ = cell.position;
            std::vector<std::uint32_t>& out = triangles[static_cast<size_t>(k)];
            const TwoLayerPositions positions(cells[static_cast<size_t>(k) - 1], base[static_cast<size_t>(k) - 1], layer,
                                              base[static_cast<size_t>(k)]);
            QuadWriter writer(positions, out);
            std::int32_t a = base[static_cast<size_t>(k)];
            for (const CellVertex& cell : cells[static_cast<size_t>(k)]) {
                const int i = cell.column, j = cell.row;
                const bool flip = cell.edges & kFlip;
                if ((cell.edges & kCrossX) && j >= 1 && k >= 2) {
                    const std::int32_t b = at(now, i, j - 1), d = at(before, i, j), e = at(before, i, j - 1);
                    if (b >= 0 && d >= 0 && e >= 0) flip ? writer.quad(a, b, e, d) : writer.quad(a, d, e, b);
                }
                if ((cell.edges & kCrossY) && i >= 1 && k >= 2) {
                    const std::int32_t f = at(now, i - 1, j), d = at(before, i, j), p = at(before, i - 1, j);
                    if (f >= 0 && d >= 0 && p >= 0) flip ? writer.quad(a, d, p, f) : writer.quad(a, f, p, d);
                }
                if ((cell.edges & kCrossZ) && i >= 1 && j >= 1) {
                    const std::int32_t b = at(now, i, j - 1), f = at(now, i - 1, j), g = at(now, i - 1, j - 1);
                    if (b >= 0 && f >= 0 && g >= 0) flip ? writer.quad(a, f, g, b) : writer.quad(a, b, g, f);
                }
                ++a;
            }
            if (emitted.fetch_add(out.size(), std::memory_order_relaxed) + out.size() > cap) over = true;
        }
    });
    if (over) return std::nullopt;

    // The triangles of all cell layers in layer order, put together by parts.
    std::vector<std::size_t> start(static_cast<size_t>(layers) + 1, 0);
    for (int k = 0; k < layers; ++k)
        start[static_cast<size_t>(k) + 1] = start[static_cast<size_t>(k)] + triangles[static_cast<size_t>(k)].size();
    std::vector<std::uint32_t> indices = populatedVector<std::uint32_t>(start.back(), rows);
    rows(parts, stop, [&](int part) {
        for (int k = firstLayer(part); k < endLayer(part); ++k) {
            std::vector<std::uint32_t>& layer = triangles[static_cast<size_t>(k)];
            std::copy(layer.begin(), layer.end(), indices.begin() + static_cast<std::ptrdiff_t>(start[static_cast<size_t>(k)]));
            layer = {};
        }
    });
    cells = {};
    return finishFieldMesh(grid, std::move(vertices), std::move(indices), masked, stop, rows);
}

}  // namespace varnholt
