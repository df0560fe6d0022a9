#pragma once
// The distinct files one scan will read, held by resolved path with the size each had
// when it was found, at most DICOMImport::kMaximumFiles of them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace varnholt {

/// A file a scan will read and its size in bytes when it was found.
struct DICOMImportCandidate {
    std::filesystem::path path;
    std::uintmax_t size = 0;
};

class DICOMImportCandidates {
public:
    /// Adds a resolved path (a file already held keeps the size it came with); throws
    /// DICOMError when more than the limit are held.
    void insert(const std::filesystem::path& resolved, std::uintmax_t size);
    size_t size() const { return paths.size(); }
    /// Ascending by path in Unicode order, canonically equivalent paths comparing equal
    /// (ties keep a fixed byte order).
    std::vector<DICOMImportCandidate> sorted() const;

private:
    std::unordered_map<std::string, std::uintmax_t> paths;
};

}  // namespace varnholt
