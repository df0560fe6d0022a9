#include "atlas/anatomy_geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "atlas/atlas_error.h"

namespace varnholt {

namespace {

constexpr std::size_t kVertexBytes = 3 * sizeof(float);
constexpr std::size_t kIndexBytes = sizeof(std::uint32_t);

static_assert(sizeof(AtlasPoint) == kVertexBytes, "a point is three packed floats");
static_assert(std::numeric_limits<float>::is_iec559, "the vertex file holds IEEE-754 floats");

/// Whether `count` elements of `size` bytes starting at `offset` lie inside a file of
/// `length` bytes, without forming offset + size × count (which may overflow).
bool blockFits(std::int64_t offset, std::int64_t count, std::size_t size, std::size_t length) {
    const auto start = static_cast<std::uint64_t>(offset);
    return start <= length && static_cast<std::uint64_t>(count) <= (length - start) / size;
}

/// The 32-bit little-endian word at `bytes`, at any alignment.
std::uint32_t littleEndianWord(const std::byte* bytes) {
    return std::to_integer<std::uint32_t>(bytes[0]) | std::to_integer<std::uint32_t>(bytes[1]) << 8 |
           std::to_integer<std::uint32_t>(bytes[2]) << 16 | std::to_integer<std::uint32_t>(bytes[3]) << 24;
}

/// The positions of the vertex block; throws AtlasError at a coordinate that is not finite.
std::vector<AtlasPoint> readPositions(const std::byte* block, std::size_t count) {
    std::vector<AtlasPoint> positions(count);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(positions.data(), block, count * kVertexBytes);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t axis = 0; axis < 3; ++axis)
                positions[i][axis] = std::bit_cast<float>(littleEndianWord(block + kVertexBytes * i + 4 * axis));
    }
    // NaN and both infinities have an exponent of all ones. One pass over every
    // coordinate without early exit, so that it runs as vector code.
    constexpr std::uint32_t exponent = 0x7f80'0000u;
    std::uint32_t nonFinite = 0;
    for (const AtlasPoint& point : positions)
        for (const float coordinate : point)
            nonFinite |= static_cast<std::uint32_t>((std::bit_cast<std::uint32_t>(coordinate) & exponent) == exponent);
    if (nonFinite != 0) throw AtlasError();
    return positions;
}

/// The indices of the index block.
std::vector<std::uint32_t> readIndices(const std::byte* block, std::size_t count) {
    std::vector<std::uint32_t> indices(count);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(indices.data(), block, count * kIndexBytes);
    } else {
        for (std::size_t k = 0; k < count; ++k) indices[k] = littleEndianWord(block + kIndexBytes * k);
    }
    return indices;
}

float squaredLength(const AtlasPoint& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

/// Whether a vector of this squared length is made unit by dividing it by the square root:
/// a normal float (a subnormal one has lost the precision of a unit result) and finite.
bool plainLength(float squared) {
    return squared >= std::numeric_limits<float>::min() && squared <= std::numeric_limits<float>::max();
}

/// A sum of triangle normals whose squared length is not plain (it underflowed or
/// overflowed): divided by its largest component first, so that its length
/// can be taken. (0, 0, 1) when it is zero (a vertex of no or only degenerate triangles)
/// or not finite (corners near the largest float).
AtlasPoint unitOrUp(AtlasPoint normal) {
    constexpr AtlasPoint up{0.0f, 0.0f, 1.0f};
    float largest = 0.0f;
    for (const float component : normal) {
        if (!std::isfinite(component)) return up;
        largest = std::max(largest, std::fabs(component));
    }
    if (largest == 0.0f) return up;
    for (float& component : normal) component /= largest;
    const float length = std::sqrt(squaredLength(normal));
    for (float& component : normal) component /= length;
    return normal;
}

/// Area-weighted vertex normals: each triangle adds its unnormalised (B − A) × (C − A)
/// to its three corners. Throws AtlasError at an index that is not below the vertex count.
std::vector<AtlasPoint> vertexNormals(const std::vector<AtlasPoint>& positions,
                                      const std::vector<std::uint32_t>& indices) {
    std::vector<AtlasPoint> normals(positions.size());
    const auto count = static_cast<std::uint32_t>(positions.size());
    const AtlasPoint* p = positions.data();
    AtlasPoint* n = normals.data();
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= count || b >= count || c >= count) throw AtlasError();
        const float ux = p[b][0] - p[a][0], uy = p[b][1] - p[a][1], uz = p[b][2] - p[a][2];
        const float vx = p[c][0] - p[a][0], vy = p[c][1] - p[a][1], vz = p[c][2] - p[a][2];
        const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        for (const std::uint32_t corner : {a, b, c}) {
            n[corner][0] += nx;
            n[corner][1] += ny;
            n[corner][2] += nz;
        }
    }
    // Nearly every normal takes the plain division; the few others are divided by 1 here
    // (left as they are) and done after.
    bool anyOther = false;
    for (AtlasPoint& normal : normals) {
        const float squared = squaredLength(normal);
        const bool plain = plainLength(squared);
        anyOther |= !plain;
        const float length = std::sqrt(plain ? squared : 1.0f);
        for (float& component : normal) component /= length;
    }
    if (anyOther)
        for (AtlasPoint& normal : normals)
            if (!plainLength(squaredLength(normal))) normal = unitOrUp(normal);
    return normals;
}

}  // namespace

AnatomyGeometry::AnatomyGeometry(std::span<const std::byte> file, const AnatomyMesh& mesh) {
    if (mesh.vertexCount < 1) throw AtlasError();
    if (mesh.indexCount < 1 || mesh.indexCount % 3 != 0) throw AtlasError();
    if (mesh.vertexCount > kMaximumVertices || mesh.indexCount > kMaximumIndices) throw AtlasError();
    if (mesh.vertexOffset < 0 || mesh.indexOffset < 0) throw AtlasError();
    if (!blockFits(mesh.vertexOffset, mesh.vertexCount, kVertexBytes, file.size()) ||
        !blockFits(mesh.indexOffset, mesh.indexCount, kIndexBytes, file.size()))
        throw AtlasError();

    positions = readPositions(file.data() + mesh.vertexOffset, static_cast<std::size_t>(mesh.vertexCount));
    indices = readIndices(file.data() + mesh.indexOffset, static_cast<std::size_t>(mesh.indexCount));
    normals = vertexNormals(positions, indices);
}

}  // namespace varnholt
