#pragma once
// A triangle mesh written for a reference script (vtk_mesh_file.py reads it): uint32
// vertex count n, uint32 index count m, then 3n float32 positions, 3n float32 normals and
// m uint32 indices, little-endian.
#include <cstdint>
#include <filesystem>
#include <span>

namespace varnholt {

/// Writes the mesh; throws std::runtime_error when the file cannot be written.
void writeMeshFile(const std::filesystem::path& path, std::span<const float> positions, std::span<const float> normals,
                   std::span<const std::uint32_t> indices);

}  // namespace varnholt
