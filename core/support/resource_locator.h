#pragma once
// Where the data that ship with the program lie: a file found by name and extension, or
// nothing when the bundle has no such file.
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace varnholt {

using ResourceLocator =
    std::function<std::optional<std::filesystem::path>(std::string_view name, std::string_view extension)>;

}  // namespace varnholt
