#pragma once
// Documents remember where they came from as an absolute file URL ("file:///…"),
// which is also how frames, series and lone files are told apart.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

/// "file://" followed by the absolute, lexically normalised path, each byte outside
/// the unreserved set and "/" written as %XX (upper-case hex).
std::string fileURL(const std::filesystem::path& path);

/// The path of a "file://" URL with its %XX escapes decoded; nothing for any other
/// text or a malformed escape.
std::optional<std::filesystem::path> filePath(std::string_view url);

}  // namespace varnholt
