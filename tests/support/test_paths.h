#pragma once
// Where the tests find their real sample files and fixtures.
#include <filesystem>

inline std::filesystem::path pydicomTestFile(const char* name) {
    return std::filesystem::path(VARNHOLT_PYDICOM_DATA) / "test_files" / name;
}
inline std::filesystem::path pydicomCharsetFile(const char* name) {
    return std::filesystem::path(VARNHOLT_PYDICOM_DATA) / "charset_files" / name;
}
inline std::filesystem::path fixtureFile(const char* name) {
    return std::filesystem::path(VARNHOLT_TEST_FIXTURES) / name;
}
