#pragma once
// Documents remember where they came from as an absolute file URL ("file:///…"),
// which is also how frames, series and lone files are told apart.
#include <filesystem>
#include <string>

namespace varnholt {

/// The path as documents keep it beside their URL: absolute and lexically normalised.
std::filesystem::path absoluteFilePath(const std::filesystem::path& path);

/// "file://" followed by absoluteFilePath(path), each byte outside the unreserved set
/// and "/" written as %XX (upper-case hex).
std::string fileURL(const std::filesystem::path& path);

}  // namespace varnholt
