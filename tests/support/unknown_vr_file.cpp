/*
 * Patches one letter of the sample in memory and writes the result as a new file.
 */
#include "support/unknown_vr_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/file_bytes.h"
#include "support/test_paths.h"

namespace varnholt {

void writeUnknownVRFile(const std::filesystem::path& path) {
    constexpr size_t kSecondLetter = 3127;
    std::string bytes = readBytes(pydicomTestFile("CT_small.dcm"));
    // A failed assertion returns from this function only; the caller goes on unless it checks for
    // it.
    ASSERT_GT(bytes.size(), kSecondLetter);
    ASSERT_EQ(bytes.substr(kSecondLetter - 1, 2), "FL");
    bytes[kSecondLetter] = 'H';
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace varnholt
