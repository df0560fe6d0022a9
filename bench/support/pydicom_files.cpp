/*
 * Builds the path only, without checking that the file exists.
 */
#include "support/pydicom_files.h"

namespace varnholt {

std::filesystem::path pydicomTestFile(std::string_view name) {
    return std::filesystem::path(VARNHOLT_PYDICOM_DATA) / "test_files" / name;
}

}  // namespace varnholt
