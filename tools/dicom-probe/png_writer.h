#pragma once
// A minimal PNG encoder: 8-bit RGBA, one IDAT chunk, no filtering (zlib only).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace varnholt {

/// The bytes of a PNG file of width × height RGBA pixels, rows top to bottom.
/// Throws std::runtime_error when the sizes do not match or zlib fails.
std::string encodePNG(const std::vector<uint8_t>& rgba, int width, int height);

/// Writes encodePNG(...) to path; throws std::runtime_error when writing fails.
void writePNG(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace varnholt
