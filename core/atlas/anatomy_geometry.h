#pragma once
// One mesh of the atlas vertex file, read and checked against its catalogue record, with
// smooth area-weighted vertex normals. The file is a flat run of bytes without header:
// each record says where its vertex block (three little-endian float32 per vertex) and
// its index block (little-endian uint32, three per triangle) lie, at any byte offset.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "atlas/anatomy_atlas.h"
#include "atlas/atlas_point.h"

namespace varnholt {

struct AnatomyGeometry {
    /// The largest mesh the reader accepts.
    static constexpr std::int64_t kMaximumVertices = 1'000'000;
    static constexpr std::int64_t kMaximumIndices = 6'000'000;

    std::vector<AtlasPoint> positions;  ///< file order, mm
    std::vector<AtlasPoint> normals;    ///< unit length, one per vertex
    std::vector<std::uint32_t> indices;  ///< three per triangle

    /// Reads `mesh` from the whole vertex file `file`. Throws AtlasError when a count is 0
    /// or beyond its limit, the index count is not a multiple of 3, an offset is negative,
    /// a block runs past the end of `file`, a coordinate is not finite or an index is not
    /// below the vertex count; nothing outside `file` is ever read.
    AnatomyGeometry(std::span<const std::byte> file, const AnatomyMesh& mesh);

    friend bool operator==(const AnatomyGeometry&, const AnatomyGeometry&) = default;
};

}  // namespace varnholt
