/*
 * Writes a mesh as raw memory, one array after another behind two counts.
 */
#include "support/mesh_file.h"

#include <bit>
#include <fstream>
#include <stdexcept>

namespace varnholt {

namespace {

template <typename T>
void put(std::ofstream& out, std::span<const T> values) {
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size_bytes()));
}

}  // namespace

void writeMeshFile(const std::filesystem::path& path, std::span<const float> positions, std::span<const float> normals,
                   std::span<const std::uint32_t> indices) {
    // Values go out in the machine's own byte order, which must match the little-endian format.
    static_assert(std::endian::native == std::endian::little);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Three floats make a vertex, so 9 positions give a count of 3.
    const std::uint32_t counts[] = {std::uint32_t(positions.size() / 3), std::uint32_t(indices.size())};
    put(out, std::span<const std::uint32_t>(counts));
    put(out, positions);
    put(out, normals);
    put(out, indices);
    out.close();
    // A stream keeps earlier failures and close() flushes, so one check covers opening and every
    // write.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace varnholt
