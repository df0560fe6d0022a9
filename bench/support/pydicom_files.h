#pragma once
// pydicom's sample files (real acquired images and vendors' headers), where the build
// found the installed package.
#include <filesystem>
#include <string_view>

namespace varnholt {

/// One file of pydicom's test_files folder, by name ("CT_small.dcm").
std::filesystem::path pydicomTestFile(std::string_view name);

}  // namespace varnholt
