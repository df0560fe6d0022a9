#pragma once
// GDCM called in this process, as the reference for reading headers and decoding
// pixels: no process start-up to subtract, the same files, timed beside ours.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace varnholt {

/// What gdcmscanner does for each file, without its process: gdcm::Scanner over the
/// files, asked for the tags ("0020,000d" as scannerTags gives them). Returns how many
/// files it read.
size_t gdcmScan(const std::vector<std::filesystem::path>& files, const std::vector<std::string>& tags);

/// GDCM's decode of one file: gdcm::ImageReader::Read and Image::GetBuffer into `buffer`
/// (resized to the decoded length). Throws std::runtime_error when GDCM fails.
void gdcmDecode(const std::filesystem::path& file, std::vector<char>& buffer);

/// gdcmDecode of a 16-bit monochrome file, then every sample × slope + intercept as a
/// float into `out` (rows × columns floats). Throws like gdcmDecode.
void gdcmDecodeToFloats(const std::filesystem::path& file, std::vector<char>& buffer, float* out);

}  // namespace varnholt
