#pragma once
// A resource bundle for the tests and the benchmarks: the files of one folder, found by
// name and extension, as a ResourceBundle finds them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/resource_locator.h"

namespace varnholt {

/// The file "<name>.<extension>" in the folder; nothing when the folder has no such file.
inline ResourceLocator folderLocator(const std::filesystem::path& folder) {
    return [folder](std::string_view name, std::string_view extension) -> std::optional<std::filesystem::path> {
        const std::filesystem::path file = folder / (std::string(name) + "." + std::string(extension));
        if (!std::filesystem::is_regular_file(file)) return std::nullopt;
        return file;
    };
}

}  // namespace varnholt
